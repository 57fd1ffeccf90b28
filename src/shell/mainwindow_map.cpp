// The map page: drawing the current level and painting on it.
#include "mainwindow.h"

namespace Vortalis {

void MainWindow::ReDrawMap() { }

} // namespace Vortalis
