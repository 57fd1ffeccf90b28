#include "applicationsetup.h"

#include "frenchtranslation.h"

#include <QCoreApplication>
#include <QLocale>

namespace Vortalis {

bool ApplicationSetup::apply()
{
    QCoreApplication::setApplicationName(QStringLiteral("vortalis-editor"));
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    return FrenchTranslation::install();
}

} // namespace Vortalis
