/*
 * Sends mail through libcurl, with a new handle for each call. The check at sign-on and the
 * delivery share one path, transfer(): without a message it runs a single command, with one it
 * uploads the bytes through a read callback. Other callbacks watch the abort flag, which another
 * thread may set, and keep the server's last reply. When a transfer fails, that reply, libcurl's
 * result code and the system's error number are turned into a French sentence, and the password is
 * masked in it.
 */
#include "smtptransport.h"

#include "mailclient.h"
#include "mailsettings.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace Vortalis {

namespace {

void initializeCurl()
{
    static std::once_flag once;
    // The global set-up belongs to the whole process; call_once makes threads that arrive together
    // wait for a single run.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Read cursor over a message it does not own; the bytes must stay in place until the transfer
// ends.
struct Upload
{
    const QByteArray *data = nullptr;
    qsizetype position = 0;
};

size_t readMessage(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<Upload *>(user);
    const qsizetype left = upload->data->size() - upload->position;
    // A 40000-byte message read into 16384-byte buffers goes out as 16384, 16384 and 7232 bytes; a
    // further call returns 0, which libcurl takes as the end of the data.
    const qsizetype n = qMin(left, qsizetype(size * count));
    if (n > 0) {
        std::memcpy(buffer, upload->data->constData() + upload->position, size_t(n));
        upload->position += n;
    }
    return size_t(n);
}

size_t discardReply(char *, size_t size, size_t count, void *)
{
    // Claims every byte as handled; a smaller count would make libcurl fail the transfer with a
    // write error.
    return size * count;
}

// Called by libcurl about once a second, also while it waits on a silent server; a non-zero
// answer ends the transfer.
int checkAbort(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *aborted = static_cast<const std::atomic_bool *>(user);
    // Without a flag the transfer cannot be aborted, only time out.
    return aborted && aborted->load() ? 1 : 0;
}

// Wipes the password from memory when the transfer is over.
struct Secret
{
    QByteArray bytes;
    // fill() overwrites the buffer in place only while no other QByteArray shares it; with a
    // second owner it would detach and wipe a copy.
    ~Secret() { bytes.fill('\0'); }
};

// The list stays null when there is no message to send, which curl_slist_free_all() accepts.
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

// The server's last reply line, which says in its own words why it refused. Only what the
// server sends is kept: what goes out carries the log-in.
int keepServerReply(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    // Returning 0 is what libcurl requires of this callback, for ignored data too.
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto *reply = static_cast<QByteArray *>(user);
    *reply = QByteArray(data, qsizetype(std::min<size_t>(size, 400))).trimmed();
    return 0;
}

// What went wrong, in a French sentence the user can act on; the library's text follows as a
// detail for whoever looks further.
QString failureSentence(CURLcode result, long replyCode, long osError, const QString &reply)
{
    // Results with one clear meaning come first, whatever the server said last. The rest wait
    // until the reply has been looked at, since they say less than it does.
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("serveur introuvable : son nom n'est pas connu du r\u00e9seau, "
                              "ou l'ordinateur n'est pas connect\u00e9");
    case CURLE_COULDNT_CONNECT:
        // The result code is the same for every failed connection; the system's error number tells
        // a closed port from a missing network.
        if (osError == ECONNREFUSED)
            return QStringLiteral("le serveur refuse la connexion (rien n'\u00e9coute sur ce "
                                  "port)");
        if (osError == ENETUNREACH || osError == EHOSTUNREACH || osError == ENETDOWN)
            return QStringLiteral("pas de connexion au r\u00e9seau jusqu'au serveur");
        return QStringLiteral("connexion au serveur impossible");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("le serveur ne r\u00e9pond pas : d\u00e9lai d\u00e9pass\u00e9");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QStringLiteral("le certificat du serveur n'est pas reconnu : la connexion "
                              "n'est pas s\u00fbre");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("la connexion chiffr\u00e9e avec le serveur n'a pas pu "
                              "s'\u00e9tablir");
    // Follows from CURLUSESSL_ALL, which transfer() sets when there is a user name.
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("le serveur ne propose pas de connexion chiffr\u00e9e "
                              "(STARTTLS), n\u00e9cessaire pour s'identifier");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("le serveur refuse l'identification : nom d'utilisateur ou mot "
                              "de passe incorrect");
    case CURLE_AUTH_ERROR:
        return QStringLiteral("le serveur n'accepte aucune des mani\u00e8res de s'identifier "
                              "que connait l'\u00e9diteur");
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("adresse du serveur invalide");
    default:
        break;
    }
    // Past the connection, a reply of class 4 or 5 is the server's own refusal.
    if (replyCode >= 400 && !reply.isEmpty())
        return QStringLiteral("le serveur refuse : \u00ab %1 \u00bb").arg(reply);
    // Reached without a usable refusal. libcurl can report a rejected recipient, say a 550, as
    // CURLE_SEND_ERROR, so testing these codes before the reply would blame a cut connection.
    switch (result) {
    case CURLE_RECV_ERROR:
        // The library says the same for a connection that closed and for a reply it would not
        // take in (one far too long, say); the detail tells which.
        return QStringLiteral("la connexion avec le serveur a \u00e9t\u00e9 coup\u00e9e, ou sa "
                              "r\u00e9ponse n'a pas pu \u00eatre lue");
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return QStringLiteral("la connexion avec le serveur a \u00e9t\u00e9 coup\u00e9e");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("le serveur a r\u00e9pondu de fa\u00e7on incompr\u00e9hensible");
    default:
        return QStringLiteral("l'envoi a \u00e9chou\u00e9");
    }
}

} // namespace

// The flag is borrowed, not owned: it has to outlive the transport, or be null.
SmtpTransport::SmtpTransport(const QString &url, const QString &user,
                             const std::atomic_bool *aborted)
    : mUrl(url)
    , mUser(user)
    , mAborted(aborted)
{ }

bool SmtpTransport::open(QString *error)
{
    // The null message selects the check. With a user name set, libcurl logs in before the
    // command, so a wrong password shows up here and not at the first delivery.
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
    // Starts as an empty string, so it can be read even if libcurl writes no text into it.
    errorBuffer[0] = '\0';
    const QByteArray url = mUrl.toUtf8();
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
#if LIBCURL_VERSION_NUM >= 0x075500
    // Limits the handle to mail: any other scheme libcurl knows ends in
    // CURLE_UNSUPPORTED_PROTOCOL.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "smtp,smtps");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, long(CURLPROTO_SMTP | CURLPROTO_SMTPS));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS, long(CURLPROTO_SMTP | CURLPROTO_SMTPS));
#endif
    // Keeps libcurl from using signals for its timeouts, which would not suit a transfer run
    // outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Progress reports are off by default, and checkAbort() would then never be called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, mAborted);
    // Three limits work together: one on connecting, one on the whole transfer, and one on a
    // transfer that stays too slow for too long. Each ends in CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate carry the server's name, not just that a known
    // authority signed it.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // With a user name, encryption is required, so the log-in never goes out in the clear. Without
    // one, STARTTLS is used if offered and the transfer goes on unencrypted otherwise.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     long(mUser.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    QByteArray serverReply;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepServerReply);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &serverReply);
    // The debug callback runs only in verbose mode; it also takes the place of libcurl's own
    // output to stderr.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    const QByteArray user = mUser.toUtf8();
    Secret password;
    if (!mUser.isEmpty()) {
        // Read anew for each transfer and only when there is a user name; an unset variable gives
        // an empty password.
        password.bytes = qgetenv(MailSettings::kPasswordVariable);
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.bytes.constData());
    }

    const QByteArray from = '<' + sender.toUtf8() + '>';
    if (message) {
        // curl_slist_append() copies the text, so the temporary may go. The list itself is not
        // copied by CURLOPT_MAIL_RCPT and must last through the transfer.
        recipients.list = curl_slist_append(nullptr, ('<' + recipient.toUtf8() + '>').constData());
        upload.data = message;
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.list);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
        curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
        // The option is variadic and reads a curl_off_t, hence the cast. Knowing the size lets
        // libcurl announce it to servers that support SIZE, which can then refuse a message before
        // its data is sent.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message->size()));
    } else {
        // Without a message, libcurl runs one command; NOOP changes nothing on the server.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
        // Without this, libcurl would write the reply to standard output.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardReply);
    }

    // Blocks this thread until the transfer succeeds, fails, times out or is aborted.
    const CURLcode result = curl_easy_perform(curl);
    if (result == CURLE_OK)
        return true;
    // An abort is the user's doing and gets the shared wording, with no library detail.
    if (result == CURLE_ABORTED_BY_CALLBACK) {
        *error = QStringLiteral("serveur %1 : %2").arg(mUrl, MailClient::abortedText());
        return false;
    }

    QString detail = QString::fromUtf8(errorBuffer).trimmed();
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(result));
    long replyCode = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &replyCode);
    long osError = 0;
    curl_easy_getinfo(curl, CURLINFO_OS_ERRNO, &osError);
    // Both texts go in through one arg() call, so a "%2" inside the server's reply stays as it is.
    QString reason = QStringLiteral("%1 (d\u00e9tail : %2)")
                             .arg(failureSentence(result, replyCode, osError,
                                                  QString::fromUtf8(serverReply)),
                                  detail);
    // A reply may quote what it was sent. The test for empty matters: replacing an empty string
    // would put *** between all the characters.
    if (!password.bytes.isEmpty())
        reason.replace(QString::fromUtf8(password.bytes), QStringLiteral("***"));
    *error = QStringLiteral("serveur %1 : %2").arg(mUrl, reason);
    return false;
}

} // namespace Vortalis
