/*
 * Defines the virtual destructor that lets a transport be deleted through the base class.
 */
#include "mailtransport.h"

namespace Vortalis {

MailTransport::~MailTransport() = default;

} // namespace Vortalis
