// The level page: decor change and scenario switch of the current level.
#include "mainwindow.h"

#include "levelpage.h"

#include <QCheckBox>

namespace Vortalis {

void MainWindow::cDecor_Click(int index)
{
    Q_UNUSED(index)
}

void MainWindow::cSenar_Click()
{
    if (levelPage->senarTag == QLatin1String("m")) {
        levelPage->senarTag.clear();
        return;
    }
}

} // namespace Vortalis
