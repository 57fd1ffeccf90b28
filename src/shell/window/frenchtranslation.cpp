/*
 * Installs Qt's French strings on the application once: the static pointer is set only after a
 * successful load, so later calls return at once and a failed call can be tried again.
 */
#include "frenchtranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Vortalis {

bool FrenchTranslation::install()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    // The application object becomes the parent, so it must exist before this call.
    auto *candidate = new QTranslator(QCoreApplication::instance());
    if (!candidate->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete candidate;
        return false;
    }
    QCoreApplication::installTranslator(candidate);
    translator = candidate;
    return true;
}

} // namespace Vortalis
