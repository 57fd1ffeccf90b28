#include "shell/frenchtranslation.h"
#include "shell/mainwindow.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QLocale>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vortalis-editor"));
    QApplication::setApplicationDisplayName(Vortalis::QtPrompter::applicationTitle());
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    if (!Vortalis::FrenchTranslation::install())
        std::fprintf(stderr, "vortalis-editor: la traduction française de Qt est introuvable\n");

    Vortalis::QtPrompter prompter;
    Vortalis::MainWindow window(prompter);
    prompter.setParent(&window);
    window.show();
    return app.exec();
}
