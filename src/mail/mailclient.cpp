#include "mailclient.h"

namespace Vortalis {

MailClient::~MailClient() = default;

} // namespace Vortalis
