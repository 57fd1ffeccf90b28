/*
 * Checks the recipient and the attachment as they are set, then hands the whole message to the
 * client. A refused value leaves the field as it was and puts the reason in *error, so error must
 * not be null. The client is held by reference and has to outlive the message.
 */
#include "mailmessage.h"

#include "mailaddress.h"

#include "document/fileops.h"

namespace Vortalis {

MailMessage::MailMessage(MailClient &client)
    : mClient(client)
{ }

bool MailMessage::setRecipAddress(const QString &address, QString *error)
{
    if (!MailAddress::isValid(address)) {
        *error = QStringLiteral("adresse du destinataire invalide : \u00ab %1 \u00bb").arg(address);
        return false;
    }
    mRecipAddress = address;
    return true;
}

bool MailMessage::setRecipType(int type, QString *error)
{
    if (type != kPrimaryRecipient) {
        *error = QStringLiteral("type de destinataire non pris en charge : %1").arg(type);
        return false;
    }
    mRecipType = type;
    return true;
}

bool MailMessage::setAttachmentPathName(const QString &path, QString *error)
{
    if (!FileOps::canOpenForReading(path)) {
        *error = QStringLiteral("la pi\u00e8ce jointe %1 ne peut pas \u00eatre lue").arg(path);
        return false;
    }
    mAttachmentPathName = path;
    return true;
}

bool MailMessage::send(QString *error)
{
    // Nothing is checked again here: a field never set reaches the client with its default, such
    // as an empty address or type 0.
    return mClient.send(*this, error);
}

} // namespace Vortalis
