#include "shell/window/applicationsetup.h"

#include <QGuiApplication>
#include <QTest>

using namespace Vortalis;

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    // A display name, once set, is added by the desktop platforms to every window caption that
    // does not end with it: "Charger" would read "Charger — …". Left unset, it falls back to the
    // application's name.
    void setsNoDisplayName()
    {
        ApplicationSetup::apply();
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("vortalis-editor"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        // The installed desktop entry's name, which the window is matched with.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.vortalis.Editeur"));
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
