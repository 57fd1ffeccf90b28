#pragma once

#include "mailtransport.h"

namespace Vortalis {

// Leaves each message as one .eml file in an outbox folder, for the user's own mail client
// to send. Files are written whole or not at all, under names never used before.
class OutboxTransport : public MailTransport
{
public:
    explicit OutboxTransport(const QString &folder);

    bool open(QString *error) override;
    bool deliver(const QByteArray &message, const QString &sender, const QString &recipient,
                 QString *error) override;

    // The file the last successful delivery wrote.
    QString lastFile() const { return mLastFile; }

private:
    QString mFolder;
    QString mLastFile;
};

} // namespace Vortalis
