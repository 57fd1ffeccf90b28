#pragma once

#include <QString>

// What the mail dialog tells the user after a send, written out here so that the tests check
// the very words the user reads.
namespace Vortalis::Testing {

inline const QString kMailSent
        = QStringLiteral("L'E-Mail \u00e0 \u00e9t\u00e9 enregistr\u00e9 dans votre Boite "
                         "d'envoi il sera envoy\u00e9 lorsque vous utiliserez votre "
                         "messagerie");
inline const QString kMailNotSent = QStringLiteral("L'E-Mail n'a pas \u00e9t\u00e9 envoy\u00e9");

} // namespace Vortalis::Testing
