/*
 * Keeps the client interface's destructor and the one wording for aborted operations.
 */
#include "mailclient.h"

namespace Vortalis {

MailClient::~MailClient() = default;

QString MailClient::abortedText()
{
    return QStringLiteral("envoi annul\u00e9");
}

} // namespace Vortalis
