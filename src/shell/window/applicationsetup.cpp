#include "applicationsetup.h"

#include "frenchtranslation.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>

namespace Vortalis {

bool ApplicationSetup::apply()
{
    // Where the choices kept between runs go.
    QCoreApplication::setOrganizationName(QStringLiteral("Vortalis"));
    QCoreApplication::setApplicationName(QStringLiteral("vortalis-editor"));
    // So that the desktop shows the window under the menu entry's name and icon; the icon comes
    // from the theme the install put it in, and is simply absent in the build folder.
    const QString id = QString::fromLatin1(kDesktopId);
    QGuiApplication::setDesktopFileName(id);
    QApplication::setWindowIcon(QIcon::fromTheme(id));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return FrenchTranslation::install();
}

} // namespace Vortalis
