#include "smtptransport.h"

#include "mailclient.h"
#include "mailsettings.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>

namespace Vortalis {

namespace {

void initializeCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Upload
{
    const QByteArray *data = nullptr;
    qsizetype position = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype left = upload->data->size() - upload->position;
    const qsizetype n = qMin(left, qsizetype(size * count));
    if (n > 0) {
        std::memcpy(buffer, upload->data->constData() + upload->position, size_t(n));
        upload->position += n;
    }
    return size_t(n);
}

size_t discardReply(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// Called by libcurl about once a second, also while it waits on a silent server; a non-zero
// answer ends the transfer.
int checkAbort(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *aborted = static_cast<const std::atomic_bool *>(user);
    return aborted && aborted->load() ? 1 : 0;
}

// Wipes the password from memory when the transfer is over.
struct Secret
{
    QByteArray bytes;
    ~Secret() { bytes.fill('\0'); }
};

struct SlistGuard
{
    curl_slist *list = nullptr;
    ~SlistGuard() { curl_slist_free_all(list); }
};

struct EasyGuard
{
    CURL *curl;
    ~EasyGuard() { curl_easy_cleanup(curl); }
};

} // namespace

SmtpTransport::SmtpTransport(const QString &url, const QString &user,
                             const std::atomic_bool *aborted)
    : mUrl(url)
    , mUser(user)
    , mAborted(aborted)
{ }

bool SmtpTransport::open(QString *error)
{
    return transfer(nullptr, QString(), QString(), error);
}

bool SmtpTransport::deliver(const QByteArray &message, const QString &sender,
                            const QString &recipient, QString *error)
{
    return transfer(&message, sender, recipient, error);
}

bool SmtpTransport::transfer(const QByteArray *message, const QString &sender,
                             const QString &recipient, QString *error)
{
    initializeCurl();
    // Declared before the handle, so that they outlive it.
    SlistGuard recipients;
    Upload upload;
    EasyGuard easy{curl_easy_init()};
    if (!easy.curl) {
        *error = QStringLiteral("la biblioth\u00e8que d'envoi n'a pas pu d\u00e9marrer");
        return false;
    }
    CURL *curl = easy.curl;

    char errorBuffer[CURL_ERROR_SIZE];
    errorBuffer[0] = '\0';
    const QByteArray url = mUrl.toUtf8();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "smtp,smtps");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_SMTP | CURLPROTO_SMTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_SMTP | CURLPROTO_SMTPS));
#endif
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, mAborted);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     long(mUser.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));

    const QByteArray user = mUser.toUtf8();
    Secret password;
    if (!mUser.isEmpty()) {
        password.bytes = qgetenv(MailSettings::kPasswordVariable);
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.bytes.constData());
    }

    const QByteArray from = '<' + sender.toUtf8() + '>';
    if (message) {
        recipients.list = curl_slist_append(nullptr, ('<' + recipient.toUtf8() + '>').constData());
        upload.data = message;
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.list);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message->size()));
    } else {
        // Without a message, libcurl runs one command; NOOP changes nothing on the server.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardReply);
    }

    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        return true;
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        *error = QStringLiteral("serveur %1 : %2").arg(mUrl, MailClient::abortedText());
        return false;
    }

    QString reason = QString::fromUtf8(errorBuffer).trimmed();
    if (reason.isEmpty())
        reason = QString::fromUtf8(curl_easy_strerror(result));
    if (!password.bytes.isEmpty())
        reason.replace(QString::fromUtf8(password.bytes), QStringLiteral("***"));
    *error = QStringLiteral("serveur %1 : %2").arg(mUrl, reason);
    return false;
}

} // namespace Vortalis
