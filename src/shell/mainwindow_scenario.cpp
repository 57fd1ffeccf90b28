// The scenario page: storing and showing the current level's scenario.
#include "mainwindow.h"

namespace Vortalis {

void MainWindow::SaveTxt() {}

void MainWindow::LoadTxt() {}

} // namespace Vortalis
