#include "applicationsetup.h"

#include "frenchtranslation.h"

#include <QCoreApplication>
#include <QLocale>

namespace Vortalis {

bool ApplicationSetup::apply()
{
    // Where the choices kept between runs go.
    QCoreApplication::setOrganizationName(QStringLiteral("Vortalis"));
    QCoreApplication::setApplicationName(QStringLiteral("vortalis-editor"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return FrenchTranslation::install();
}

} // namespace Vortalis
