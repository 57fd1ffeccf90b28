#pragma once

#include <QString>

namespace Vortalis::MailAddress {

// True for a plain address "local@domain" of the dot-atom form: no display name, no quotes,
// no spaces or line breaks, so the text can go into a header or an SMTP command as it is.
bool isValid(const QString &address);

// The sender used when the settings name none: the user's login at the host name, reduced
// to characters an address may hold.
QString defaultSender();

} // namespace Vortalis::MailAddress
