#pragma once

#include <QString>

namespace Vortalis::SystemError {

// The reason for a failed file operation, from the system's error number, in French whatever
// the system's language: the common causes have their own text, the rest keeps the system's.
QString text(int errorNumber);

// The reasons are worded to follow a colon ("... illisible : accès refusé"); one that stands on a
// line of its own is a sentence, and begins with a capital and ends with a full stop.
QString asSentence(const QString &reason);

} // namespace Vortalis::SystemError
