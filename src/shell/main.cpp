#include "shell/mainwindow.h"
#include "shell/prompter.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vortalis-editor"));
    QApplication::setApplicationDisplayName(Vortalis::QtPrompter::applicationTitle());

    // The interface is French: Qt's own buttons read "Oui", "Non", "Annuler".
    QTranslator qtFrench;
    if (qtFrench.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtFrench);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));

    Vortalis::QtPrompter prompter;
    Vortalis::MainWindow window(prompter);
    prompter.setParent(&window);
    window.show();
    return app.exec();
}
