// Sending the map by e-mail.
#include "mainwindow.h"

namespace Vortalis {

void MainWindow::sendMap() {}

} // namespace Vortalis
