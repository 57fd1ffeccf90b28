#include "document/fileops.h"
#include "document/systemerror.h"
#include "mail/desktopmailclient.h"
#include "mail/mailmessage.h"
#include "mail/mailsession.h"
#include "mail/mailsettings.h"
#include "mail/mimecomposer.h"
#include "mail/outboxtransport.h"
#include "mail/smtptransport.h"

#include "mimereader.h"
#include "sizelimit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vortalis;
using Vortalis::Testing::MimeReader;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Every byte value, CR LF pairs and lone CR and LF: what base64 must carry untouched.
QByteArray awkwardBytes()
{
    QByteArray bytes("\"VL Scenar 1.1\"\r\nLVL  0\r\n.\r\n..lone\rcr\nlf\r\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// A server of one connection on a free port of 127.0.0.1, in a thread of its own since the
// transfer blocks: it sends `greeting` (nothing: it closes at once), then cuts the connection
// at the first command.
class ScriptedSmtpPeer
{
public:
    explicit ScriptedSmtpPeer(const QByteArray &greeting)
    {
        mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(mListener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(mListener, 1) != 0
            || ::getsockname(mListener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this, greeting] {
            const int fd = ::accept(mListener, nullptr, nullptr);
            if (fd < 0)
                return;
            if (!greeting.isEmpty()
                && ::write(fd, greeting.constData(), size_t(greeting.size())) > 0) {
                char buffer[512];
                [[maybe_unused]] const ssize_t command = ::read(fd, buffer, sizeof buffer);
            }
            ::close(fd);
        });
    }
    ~ScriptedSmtpPeer()
    {
        ::shutdown(mListener, SHUT_RDWR);
        if (mThread.joinable())
            mThread.join();
        ::close(mListener);
    }
    QString url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(mPort); }
    bool isListening() const { return mPort != 0; }

private:
    int mListener = -1;
    quint16 mPort = 0;
    std::thread mThread;
};

QStringList emlFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
}

} // namespace

class TestMailLayer : public QObject
{
    Q_OBJECT

private slots:
    void settingsDefaultsWithoutFile();
    void settings_data();
    void settings();
    void settingsFileThatCannotBeRead_data();
    void settingsFileThatCannotBeRead();
    void smtpFailuresInFrench_data();
    void smtpFailuresInFrench();

    void outboxMessageParsesBack_data();
    void outboxMessageParsesBack();
    void outboxNamesAreUnique();
    void outboxWithoutRoomLeavesNothing();
    void outboxFolderThatIsAFile();

    void fieldsCannotAddHeaders_data();
    void fieldsCannotAddHeaders();

    void messageFieldsAreChecked();
    void sendNeedsAnOpenSession();
};

void TestMailLayer::settingsDefaultsWithoutFile()
{
    QTemporaryDir dir;
    const MailSettings s = MailSettings::load(dir.path());
    QCOMPARE(s.problem(), QString());
    QCOMPARE(s.address, QStringLiteral("cartes@korvane.example"));
    QCOMPARE(s.transport(), MailSettings::Transport::Outbox);
    QCOMPARE(s.outbox, QStringLiteral("outbox"));
    QVERIFY(s.sender().contains(QLatin1Char('@')));
    QVERIFY(s.user.isEmpty());
}

void TestMailLayer::settings_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("problem"); // a part of the message; empty: usable
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("smtp");

    const QString def = QStringLiteral("cartes@korvane.example");
    QTest::newRow("other group only")
            << QByteArray("[general]\nx=1\n") << QString() << def << false;
    QTest::newRow("smtp complete")
            << QByteArray("[mail]\naddress=maps@example.org\ntransport=smtp\n"
                          "smtp_url=smtp://127.0.0.1:2525\nfrom=me@example.org\nuser=me\n")
            << QString() << QStringLiteral("maps@example.org") << true;
    QTest::newRow("smtps") << QByteArray(
            "[mail]\ntransport=SMTP\nsmtp_url=smtps://mail.example:465\n")
                           << QString() << def << true;
    QTest::newRow("comment lines")
            << QByteArray("[mail]\n; the recipient\naddress=maps@example.org\n# x\n") << QString()
            << QStringLiteral("maps@example.org") << false;
    // Read by the one reader of the settings file, as the game's group is.
    QTest::newRow("CR line ends, key in capitals, quoted value")
            << QByteArray("[Mail]\rAddress=\"maps@example.org\"\r") << QString()
            << QStringLiteral("maps@example.org") << false;
    QTest::newRow("empty values keep defaults")
            << QByteArray("[mail]\naddress=\ntransport=\nfrom=\n") << QString() << def << false;
    QTest::newRow("unknown transport")
            << QByteArray("[mail]\ntransport=pigeon\n") << QStringLiteral("pigeon") << def << false;
    QTest::newRow("smtp without url") << QByteArray("[mail]\ntransport=smtp\n")
                                      << QStringLiteral("smtp_url manque") << def << true;
    QTest::newRow("other scheme") << QByteArray(
            "[mail]\ntransport=smtp\nsmtp_url=http://127.0.0.1:2525\n")
                                  << QStringLiteral("smtp:// ou smtps://") << def << true;
    QTest::newRow("url with a path")
            << QByteArray("[mail]\ntransport=smtp\nsmtp_url=smtp://127.0.0.1:2525/x/y\n")
            << QStringLiteral("invalide") << def << true;
    QTest::newRow("url without host") << QByteArray("[mail]\ntransport=smtp\nsmtp_url=smtp://\n")
                                      << QStringLiteral("invalide") << def << true;
    QTest::newRow("bad recipient") << QByteArray("[mail]\naddress=pas une adresse\n")
                                   << QStringLiteral("destinataire invalide") << QString() << false;
    QTest::newRow("two recipients")
            << QByteArray("[mail]\naddress=a@b.example, c@d.example\n")
            << QStringLiteral("destinataire invalide") << QString() << false;
    QTest::newRow("bad sender") << QByteArray("[mail]\nfrom=<moi>\n")
                                << QStringLiteral("exp\u00e9diteur invalide") << def << false;
}

void TestMailLayer::settings()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, problem);
    QFETCH(QString, address);
    QFETCH(bool, smtp);

    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("vortalis.ini")), ini);
    const MailSettings s = MailSettings::load(dir.path());
    if (problem.isEmpty())
        QCOMPARE(s.problem(), QString());
    else
        QVERIFY2(s.problem().contains(problem), qPrintable(s.problem()));
    if (!address.isEmpty())
        QCOMPARE(s.address, address);
    QCOMPARE(s.transport() == MailSettings::Transport::Smtp, smtp);
}

void TestMailLayer::settingsFileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("problem");
    // Nobody writes to the FIFO: a reader that waited on it would never return.
    QTest::newRow("FIFO") << "fifo" << QStringLiteral("ce n'est pas un fichier ordinaire");
    QTest::newRow("far too large") << "large" << QStringLiteral("fichier trop volumineux");
    QTest::newRow("group line left open") << "open" << QStringLiteral("est mal form\u00e9");
}

void TestMailLayer::settingsFileThatCannotBeRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vortalis.ini"));
    if (kind == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == QLatin1String("large"))
        writeFile(path, "[mail]\n; " + QByteArray(FileOps::kLargestSettings, 'x') + "\n");
    else
        writeFile(path, "[mail\naddress=maps@example.org\n");
    const MailSettings s = MailSettings::load(dir.path());
    QVERIFY2(s.problem().contains(problem), qPrintable(s.problem()));
    QVERIFY(s.problem().contains(QStringLiteral("vortalis.ini")));
}

void TestMailLayer::smtpFailuresInFrench_data()
{
    QTest::addColumn<QByteArray>("greeting"); // "dead": no server at all
    QTest::addColumn<QString>("sentence");
    QTest::newRow("no server") << QByteArray("dead")
                               << QStringLiteral("le serveur refuse la connexion");
    QTest::newRow("cut after the greeting")
            << QByteArray("220 peer.test ESMTP\r\n")
            << QStringLiteral("la connexion avec le serveur a \u00e9t\u00e9 coup\u00e9e");
    QTest::newRow("cut before the greeting")
            << QByteArray()
            << QStringLiteral("la connexion avec le serveur a \u00e9t\u00e9 coup\u00e9e");
    QTest::newRow("an answer far too long")
            << QByteArray("220 " + QByteArray(400000, 'x') + "\r\n")
            << QStringLiteral("la connexion avec le serveur a \u00e9t\u00e9 coup\u00e9e, ou sa "
                              "r\u00e9ponse n'a pas pu \u00eatre lue");
    QTest::newRow("the server's own refusal")
            << QByteArray("554 5.7.1 pas de service ici\r\n")
            << QStringLiteral("le serveur refuse : \u00ab 554 5.7.1 pas de service ici \u00bb");
}

void TestMailLayer::smtpFailuresInFrench()
{
    QFETCH(QByteArray, greeting);
    QFETCH(QString, sentence);
    std::unique_ptr<ScriptedSmtpPeer> peer;
    QString url;
    if (greeting == "dead") {
        // A port that was free a moment ago and has no listener now.
        url = ScriptedSmtpPeer(QByteArray()).url();
    } else {
        peer = std::make_unique<ScriptedSmtpPeer>(greeting);
        QVERIFY(peer->isListening());
        url = peer->url();
    }
    SmtpTransport transport(url, QString(), nullptr);
    QString error;
    QVERIFY(!transport.open(&error));
    QVERIFY2(error.startsWith(QStringLiteral("serveur %1 : %2").arg(url, sentence)),
             qPrintable(error));
    // The library's own words stay, as a detail.
    QVERIFY2(error.contains(QStringLiteral("(d\u00e9tail : ")), qPrintable(error));
}

void TestMailLayer::outboxMessageParsesBack_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("encodedSubject");

    QTest::newRow("plain") << QStringLiteral("Carte Vortalis : Donjon")
                           << QStringLiteral("Auteur : Lou\r\nDesciption : Trois niveaux") << false;
    QTest::newRow("accents")
            << QStringLiteral("Carte Vortalis : Ch\u00e2teau d'\u00e9t\u00e9")
            << QStringLiteral("Auteur : Ren\u00e9e\r\nDesciption : Tr\u00e8s dur \u00e0 finir")
            << true;
    QTest::newRow("mostly accents")
            << QStringLiteral("Carte Vortalis : \u00e9\u00e8\u00e0")
            << QStringLiteral(
                       "Auteur : \u00e9\u00e8\u00e0\u00e7\r\nDesciption : \u00c0\u00c9\u00c8\u0153")
            << true;
    QTest::newRow("empty fields") << QStringLiteral("Carte Vortalis : ")
                                  << QStringLiteral("Auteur : \r\nDesciption : ") << false;
}

void TestMailLayer::outboxMessageParsesBack()
{
    QFETCH(QString, subject);
    QFETCH(QString, note);
    QFETCH(bool, encodedSubject);

    QTemporaryDir dir;
    writeFile(
            dir.filePath(QStringLiteral("vortalis.ini")),
            "[mail]\naddress=cartes@korvane.example\nfrom=lou@example.org\noutbox=sortie/envoi\n");
    const QString attachment = dir.filePath(QStringLiteral("MapToEML.tmp"));
    writeFile(attachment, awkwardBytes());

    DesktopMailClient client(dir.path());
    MailSession session(client);
    QString error;
    QVERIFY2(session.signOn(&error), qPrintable(error));
    const QString outbox = dir.filePath(QStringLiteral("sortie/envoi"));
    QVERIFY(QFileInfo(outbox).isDir()); // made at sign-on

    MailMessage message(client);
    message.setSessionId(session.sessionId());
    message.setSubject(subject);
    message.setNoteText(note);
    message.setRecipDisplayName(QStringLiteral("cartes@korvane.example"));
    QVERIFY(message.setRecipAddress(QStringLiteral("cartes@korvane.example"), &error));
    QVERIFY(message.setRecipType(1, &error));
    QVERIFY(message.setAttachmentPathName(attachment, &error));
    QVERIFY2(message.send(&error), qPrintable(error));
    QVERIFY(session.signOff(&error));

    const QStringList files = emlFiles(outbox);
    QCOMPARE(files.size(), 1);
    QFile eml(QDir(outbox).filePath(files.first()));
    QVERIFY(eml.open(QIODevice::ReadOnly));
    const QByteArray bytes = eml.readAll();

    // RFC 5322: every line ends with CR LF, and the headers are plain ASCII.
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    const MimeReader r = MimeReader::parse(bytes);
    QVERIFY(r.parsed);
    for (const char c : r.rawHeaders)
        QVERIFY(uchar(c) < 0x80);
    // Readers drop the blanks that end a header; the header itself keeps them.
    QCOMPARE(r.subject, subject.trimmed());
    QCOMPARE(r.rawSubject.toLower().contains("=?utf-8?"), encodedSubject);
    if (!encodedSubject)
        QCOMPARE(r.rawSubject, QByteArray(" " + subject.toLatin1() + "\r\n"));
    QCOMPARE(r.from, (QList<QPair<QString, QString>>{{QString(), "lou@example.org"}}));
    QCOMPARE(
            r.to,
            (QList<QPair<QString, QString>>{{"cartes@korvane.example", "cartes@korvane.example"}}));
    QCOMPARE(r.bodyType, QStringLiteral("text/plain"));
    QCOMPARE(r.bodyCharset.toLower(), QStringLiteral("utf-8"));
    QCOMPARE(r.body, note);
    QCOMPARE(r.attachmentName, QStringLiteral("MapToEML.tmp"));
    QCOMPARE(r.attachmentEncoding, QStringLiteral("base64"));
    QCOMPARE(r.attachment, awkwardBytes());
    QVERIFY(r.headerNames.contains(QStringLiteral("Date")));
    QVERIFY(r.headerNames.contains(QStringLiteral("Message-Id"), Qt::CaseInsensitive));
}

void TestMailLayer::outboxNamesAreUnique()
{
    QTemporaryDir dir;
    OutboxTransport outbox(dir.filePath(QStringLiteral("outbox")));
    QString error;
    QVERIFY(outbox.open(&error));
    QSet<QString> names;
    for (int i = 0; i < 20; ++i) {
        QVERIFY(outbox.deliver(QByteArray("Subject: x\r\n\r\nbody\r\n"), {}, {}, &error));
        names.insert(outbox.lastFile());
    }
    QCOMPARE(names.size(), 20);
    QCOMPARE(emlFiles(dir.filePath(QStringLiteral("outbox"))).size(), 20);
    // Written through a temporary file: nothing but the messages is left behind.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("outbox"))).entryList(QDir::Files).size(), 20);
}

namespace {

// The limited child of outboxWithoutRoomLeavesNothing: delivers one message of the size
// given into the outbox folder given; prints the reason of a failure.
int deliverAsChild(const QString &folder, qsizetype size)
{
    FileOps::ignoreFileSizeSignal();
    OutboxTransport outbox(folder);
    QString error;
    const bool delivered = outbox.open(&error)
            && outbox.deliver(QByteArray("Subject: x\r\n\r\n").leftJustified(size, 'b'), {}, {},
                              &error);
    std::fputs(error.toUtf8().constData(), stdout);
    return delivered ? 0 : 3;
}

} // namespace

void TestMailLayer::outboxWithoutRoomLeavesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("outbox"));
    QVERIFY(QDir().mkpath(folder));
    // A message that Qt keeps in its buffer until the end, and one that it writes at once.
    const QList<std::pair<qint64, qint64>> sizesAndLimits{
            {1000, 0}, {1000, 999}, {20000, 16384}, {20000, 19999}};
    for (const auto &[size, limit] : sizesAndLimits) {
        const auto run = Testing::SizeLimit::runSelf(limit, {folder, QString::number(size)});
        QVERIFY2(run.normalExit, "killed by the file-size limit");
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(run.out.startsWith(QStringLiteral("Impossible d'\u00e9crire ")),
                 qPrintable(run.out));
        QVERIFY2(run.out.endsWith(QStringLiteral(" : ") + SystemError::text(EFBIG)),
                 qPrintable(run.out));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

void TestMailLayer::outboxFolderThatIsAFile()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("outbox")), "not a folder");
    DesktopMailClient client(dir.path());
    QString error;
    QCOMPARE(client.signOn(&error), MailClient::SessionId(0));
    QVERIFY2(error.contains(QStringLiteral("outbox")), qPrintable(error));
}

void TestMailLayer::fieldsCannotAddHeaders_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("displayName");

    const QString evil = QStringLiteral("\r\nBcc: x@y.example\r\nX-Injected: 1");
    QTest::newRow("subject") << QStringLiteral("Carte Vortalis : a") + evil
                             << QStringLiteral("Auteur : \r\nDesciption : ")
                             << QStringLiteral("cartes@korvane.example");
    QTest::newRow("subject, lone LF")
            << QStringLiteral("Carte Vortalis : a\nBcc: x@y.example\nX-Injected: 1")
            << QStringLiteral("Auteur : ") << QStringLiteral("cartes@korvane.example");
    QTest::newRow("note") << QStringLiteral("Carte Vortalis : a")
                          << QStringLiteral("Auteur : a") + evil
                    + QStringLiteral("\r\n\r\n--boundary\r\nDesciption : b")
                          << QStringLiteral("cartes@korvane.example");
    QTest::newRow("display name") << QStringLiteral("Carte Vortalis : a")
                                  << QStringLiteral("Auteur : ")
                                  << QStringLiteral("Korvane") + evil;
}

void TestMailLayer::fieldsCannotAddHeaders()
{
    QFETCH(QString, subject);
    QFETCH(QString, note);
    QFETCH(QString, displayName);

    MimeComposer::Content content;
    content.from = QStringLiteral("lou@example.org");
    content.toName = displayName;
    content.toAddress = QStringLiteral("cartes@korvane.example");
    content.subject = subject;
    content.noteText = note;
    content.attachmentName = QStringLiteral("MapToEML.tmp");
    content.attachment = QByteArray("map");
    const QByteArray bytes = MimeComposer::compose(content);

    const MimeReader r = MimeReader::parse(bytes);
    QVERIFY(r.parsed);
    for (const QString &name : r.headerNames) {
        QVERIFY2(name.compare(QLatin1String("Bcc"), Qt::CaseInsensitive) != 0, qPrintable(name));
        QVERIFY2(!name.startsWith(QLatin1String("X-Injected"), Qt::CaseInsensitive),
                 qPrintable(name));
    }
    static const QRegularExpression injectedLine(QStringLiteral("(^|\\r\\n)(Bcc|X-Injected):"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QVERIFY(!injectedLine.match(QString::fromLatin1(r.rawHeaders)).hasMatch());
    QVERIFY(r.bcc.isEmpty());
    QVERIFY(r.cc.isEmpty());
    QCOMPARE(r.to.size(), 1);
    QCOMPARE(r.to.first().second, QStringLiteral("cartes@korvane.example"));
    QVERIFY(!r.subject.contains(QLatin1Char('\n')) && !r.subject.contains(QLatin1Char('\r')));
    QCOMPARE(r.partCount, 2);
    QCOMPARE(r.attachment, QByteArray("map"));
}

void TestMailLayer::messageFieldsAreChecked()
{
    QTemporaryDir dir;
    DesktopMailClient client(dir.path());
    MailMessage message(client);
    QString error;
    QVERIFY(!message.setRecipAddress(QStringLiteral("a@b.example\r\nBcc: c@d.example"), &error));
    QVERIFY(!message.setRecipAddress(QStringLiteral("Korvane <a@b.example>"), &error));
    QVERIFY(!message.setRecipType(2, &error));
    QVERIFY(!message.setAttachmentPathName(dir.filePath(QStringLiteral("absent.tmp")), &error));
    QVERIFY2(error.contains(QStringLiteral("absent.tmp")), qPrintable(error));
    QVERIFY(message.recipAddress().isEmpty());
    QVERIFY(message.attachmentPathName().isEmpty());
}

void TestMailLayer::sendNeedsAnOpenSession()
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("MapToEML.tmp")), "map");
    DesktopMailClient client(dir.path());
    MailMessage message(client);
    QString error;
    QVERIFY(message.setRecipAddress(QStringLiteral("cartes@korvane.example"), &error));
    QVERIFY(message.setRecipType(1, &error));
    QVERIFY(message.setAttachmentPathName(dir.filePath(QStringLiteral("MapToEML.tmp")), &error));

    QVERIFY(!message.send(&error)); // never bound
    QVERIFY(!error.isEmpty());

    MailSession session(client);
    QVERIFY(session.signOn(&error));
    message.setSessionId(session.sessionId());
    QVERIFY(session.signOff(&error));
    QVERIFY(!message.send(&error)); // bound to a session now closed
    QVERIFY(!client.signOff(message.sessionId(), &error));
    QVERIFY(!QDir(dir.filePath(QStringLiteral("outbox"))).entryList({"*.eml"}).size());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (Testing::SizeLimit::isChild(argc, argv))
        return deliverAsChild(app.arguments().value(2), app.arguments().value(3).toLongLong());
    TestMailLayer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_maillayer.moc"
