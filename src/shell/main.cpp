/*
 * Starts the editor: process-wide setup, then the Qt application, then the main window and its
 * event loop.
 */
#include "document/fileops.h"
#include "document/outofmemory.h"
#include "shell/applicationsetup.h"
#include "shell/mainwindow.h"
#include "ui/prompter.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    Vortalis::FileOps::ignoreFileSizeSignal();
    Vortalis::OutOfMemory::installLastWords("vortalis-editor");
    QApplication app(argc, argv);
    if (!Vortalis::ApplicationSetup::apply())
        std::fprintf(stderr, "vortalis-editor: la traduction française de Qt est introuvable\n");

    // Comes before the window, whose constructor already warns through it when the tile sheet
    // cannot be loaded.
    Vortalis::QtPrompter prompter;
    Vortalis::MainWindow window(prompter);
    prompter.setParent(&window);
    window.show();
    return app.exec();
}
