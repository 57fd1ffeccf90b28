// Sending the map by e-mail.
#include "mainwindow.h"

#include "document/fileops.h"
#include "document/systemerror.h"
#include "mail/desktopmailclient.h"
#include "mail/mailsettings.h"
#include "shell/dialogs/formmail.h"

#include <QFileInfo>

namespace Vortalis {

void MainWindow::sendMap()
{
    storeScenarioPage();

    // What goes out is the document in memory, unsaved changes included, written to a file
    // of its own so that the map file on disk is neither read nor changed.
    const QString path = QString::fromLatin1(FormMail::kAttachmentPath);
    QString error;
    if (!Enregistre(path, &error)) {
        mPrompter.warn(QStringLiteral("La carte ne peut pas \u00eatre envoy\u00e9e : le fichier "
                                      "\"%1\" n'a pas pu \u00eatre \u00e9crit.\n%2")
                               .arg(path, SystemError::asSentence(error)));
        return;
    }

    {
        DesktopMailClient ownClient;
        MailClient &client = mailClient ? *mailClient : ownClient;
        FormMail dialog(client, mPrompter, MailSettings::load().address, this);
        mPrompter.exec(dialog);
    }

    if (QFileInfo::exists(path) && !FileOps::removeFile(path, &error))
        mPrompter.warn(QStringLiteral("Le fichier temporaire \"%1\" n'a pas pu \u00eatre "
                                      "supprim\u00e9.\n%2")
                               .arg(path, SystemError::asSentence(error)));
}

} // namespace Vortalis
