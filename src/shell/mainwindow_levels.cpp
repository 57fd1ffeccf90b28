// Inserting and deleting levels.
#include "mainwindow.h"

namespace Vortalis {

void MainWindow::mnuNiv_Click(int index)
{
    if (index == 0)
        insertLevel();
    else if (index == 1)
        deleteLevel();
}

void MainWindow::insertLevel() {}

void MainWindow::deleteLevel() {}

} // namespace Vortalis
