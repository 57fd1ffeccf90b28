#pragma once

#include <QString>

namespace Vortalis::SystemError {

// The reason for a failed file operation, from the system's error number, in French whatever
// the system's language: the common causes have their own text, the rest keeps the system's.
QString text(int errorNumber);

} // namespace Vortalis::SystemError
