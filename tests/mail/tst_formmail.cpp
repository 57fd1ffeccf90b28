/*
 * Tests the dialog that mails a map: its layout, its keys, the order of its calls to the mail
 * client, and the mail that results. Some tests put a FakeClient behind the dialog to record calls
 * and force failures. The others use the real client, steered by a settings file, with an SMTP
 * peer or the outbox directory at the far end, and check delivered mail with MimeReader. Each test
 * runs in a fresh working directory that holds the map file, and settings are written there before
 * the client is made.
 */
#include "mail/desktopmailclient.h"
#include "mail/mailmessage.h"
#include "mail/smtptransport.h"
#include "shell/dialogs/formmail.h"

#include "dialogscripts.h"
#include "formmailtexts.h"
#include "mimereader.h"
#include "scriptedprompter.h"
#include "smtppeer.h"
#include "stallingsmtppeer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Vortalis;
using Vortalis::Testing::kMailNotSent;
using Vortalis::Testing::kMailSent;
using Vortalis::Testing::MimeReader;
using Vortalis::Testing::ScriptedPrompter;
using Vortalis::Testing::SmtpPeer;
using Vortalis::Testing::StallingSmtpPeer;

// Lets the enum be a test data column, since those values are stored as QVariant.
Q_DECLARE_METATYPE(StallingSmtpPeer::StallAt)

namespace {

const QString kAddress = QStringLiteral("cartes@korvane.example");

// Records what the dialog asks of the mail client, and fails where told to.
class FakeClient : public MailClient
{
public:
    // Any value but 0 would do, as 0 is what a failed sign-on returns.
    static constexpr SessionId kSession = 42;

    SessionId signOn(QString *error) override
    {
        calls << QStringLiteral("signOn");
        // The hook runs before success or failure is decided, so a test can look at the dialog in
        // the middle of a send in either case.
        if (onSignOn)
            onSignOn();
        if (!signOnError.isEmpty()) {
            *error = signOnError;
            return 0;
        }
        return kSession;
    }
    // The fields are recorded before the verdict, so a refused message can be checked too. A
    // message that carries session 0 is refused even when failSend is false.
    bool send(const MailMessage &m, QString *error) override
    {
        calls << QStringLiteral("send");
        sessionId = m.sessionId();
        withoutDialog = m.sendWithoutDialog();
        subject = m.subject();
        note = m.noteText();
        displayName = m.recipDisplayName();
        address = m.recipAddress();
        type = m.recipType();
        attachment = m.attachmentPathName();
        if (m.sessionId() != kSession || failSend) {
            *error = QStringLiteral("refused");
            return false;
        }
        return true;
    }
    // The error text is set even on success. A dialog that showed it without looking at the result
    // would add a message that steps() does not expect.
    bool signOff(SessionId session, QString *error) override
    {
        calls << QStringLiteral("signOff %1").arg(session);
        *error = QStringLiteral("sign-off failed");
        return !failSignOff;
    }

    QStringList calls;
    QString signOnError;
    bool failSend = false;
    bool failSignOff = false;
    std::function<void()> onSignOn;

    SessionId sessionId = 0;
    bool withoutDialog = false;
    QString subject, note, displayName, address, attachment;
    int type = 0;
};

// Replaces a file that already exists. A failed QVERIFY leaves only this function: the test is
// marked as failed, but the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Clicks "&Envoyer" and waits until the dialog has closed; false when it never does.
bool sendAndWait(FormMail &dialog)
{
    // The spy has to exist before the click, because the dialog may finish inside click(). The
    // count is then already 1, and wait() would look for a second signal.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.Command1->click();
    return finished.count() == 1 || finished.wait(60000);
}

// The fields are, in index order, the map name, the author and the description.
void fill(FormMail &dialog, const QString &name, const QString &author, const QString &text)
{
    dialog.Text1[0]->setText(name);
    dialog.Text1[1]->setText(author);
    dialog.Text1[2]->setText(text);
}

// Shows the dialog as the active window, its three fields filled; false when it never became
// active.
bool showActiveAndFilled(FormMail &dialog)
{
    dialog.show();
    // A widget has the keyboard focus only in the active window, and the key tests depend on that.
    QApplication::setActiveWindow(&dialog);
    if (!QTest::qWaitForWindowActive(&dialog))
        return false;
    fill(dialog, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    return true;
}

// A map that is hard to mail: it mixes CRLF lines with bytes outside ASCII, so a transfer that
// treats the attachment as text is caught when the bytes are compared.
QByteArray mapBytes()
{
    QByteArray bytes("\"VL Scenar 1.1\"\r\nLVL  0\r\nTYP  3\r\nLDS \x82t\x82\r\nRNS\r\n");
    // Every byte value occurs here, among them NUL, a line feed and a carriage return that do not
    // form a pair. Converting line ends would change them.
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + "\r\nRNL\r\n\r\n";
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// one it is named after.
class TestFormMail : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, and cleanup() after each, so no settings, outbox
    // or map file passes from one row to the next.
    void init();
    void cleanup();

    void layout();
    void steps_data();
    void steps();
    void composingFailureIsToldAndNothingSent();
    void cancelAndCloseBoxSendNothing_data();
    void cancelAndCloseBoxSendNothing();
    void onlyTheButtonSends_data();
    void onlyTheButtonSends();

    void smtpDelivery_data();
    void smtpDelivery();
    void smtpRecipientRefused();
    void smtpSignOnFails_data();
    void smtpSignOnFails();
    void outboxThroughTheDialog();
    void cancelGivesUpAStalledServer_data();
    void cancelGivesUpAStalledServer();

private:
    void writeSettings(const QByteArray &mailGroup);
    // Runs "&Envoyer" with the real client; returns the messages shown.
    QStringList sendWithRealClient(const QString &name, const QString &author, const QString &text,
                                   const QString &address = kAddress);

    std::unique_ptr<QTemporaryDir> mDir;
    QString mPreviousDir;
};

// The map file and the settings are named by relative paths, so the working directory is moved
// before anything is written.
void TestFormMail::init()
{
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    mPreviousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(mDir->path()));
    writeFile(QStringLiteral("MapToEML.tmp"), mapBytes());
}

void TestFormMail::cleanup()
{
    // The directory is left before it is removed: some systems refuse to delete the current
    // directory, and the next test would start from a path that is gone.
    QDir::setCurrent(mPreviousDir);
    mDir.reset();
}

// Writes the whole file anew, so a second call drops the earlier settings. The argument holds
// complete "key=value" lines, each with its line end.
void TestFormMail::writeSettings(const QByteArray &mailGroup)
{
    writeFile(QStringLiteral("vortalis.ini"), "[mail]\n" + mailGroup);
}

// Accepted means here that the attempt ran to its end, and the mail may still have been refused.
// If the dialog does not close that way, the list holds a text the dialog never shows, so the
// caller's comparison fails and says why.
QStringList TestFormMail::sendWithRealClient(const QString &name, const QString &author,
                                             const QString &text, const QString &address)
{
    DesktopMailClient client;
    ScriptedPrompter prompter;
    FormMail dialog(client, prompter, address);
    fill(dialog, name, author, text);
    if (!sendAndWait(dialog) || dialog.result() != QDialog::Accepted)
        return {QStringLiteral("dialog not closed")};
    return prompter.texts();
}

void TestFormMail::layout()
{
    FakeClient client;
    ScriptedPrompter prompter;
    FormMail dialog(client, prompter, kAddress);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Envoyer une carte au Korvane"));
    // The design's size, widened only as far as the captions' font needs.
    QCOMPARE(dialog.height(), 88);
    QVERIFY(dialog.width() >= 394);
    // The dialog grows by exactly what the captions grow: with a caption 100 wide instead of 89,
    // it must be 405 wide instead of 394.
    QCOMPARE(dialog.width() - 394, dialog.Label2[0]->width() - 89);
    const QStringList captions{"Nom de la carte : ", "Auteur : ", "Decription : "};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dialog.Label2[i]->text(), captions[i]);
        QVERIFY(dialog.Label2[i]->alignment() & Qt::AlignRight);
        // Whatever the font, a caption is never cut off by its field.
        QVERIFY(dialog.Label2[i]->width() >= dialog.Label2[i]->sizeHint().width());
        QVERIFY(dialog.Text1[i]->x() >= dialog.Label2[i]->geometry().right());
        QVERIFY(dialog.Text1[i]->text().isEmpty());
    }
    QCOMPARE(dialog.Command1->text(), QStringLiteral("&Envoyer"));
    QCOMPARE(dialog.Command2->text(), QStringLiteral("&Annuler"));
    QCOMPARE(dialog.AdresseMail->text(), kAddress);
    // The dialog is not shown in this test, so no child is visible anyway. isHidden() tells
    // whether the field itself was hidden.
    QVERIFY(dialog.AdresseMail->isHidden());

    // The waiting panel rests just below the client area, out of view.
    QCOMPARE(dialog.Attend->geometry(), QRect(8, 88, dialog.width() - 17, 73));
    QCOMPARE(dialog.Label1->text(), QStringLiteral("En cours ..."));
    QVERIFY(dialog.Label1->alignment() & Qt::AlignHCenter);
    QCOMPARE(dialog.Label1->geometry(), QRect(0, 26, dialog.width() - 17, 17));
    // The client area covers rows 0 to 87 and the panel begins at row 88, so they touch without
    // overlapping.
    QVERIFY(!QRect(QPoint(), dialog.size()).intersects(dialog.Attend->geometry()));
}

// Each row makes at most one step fail and lists the calls the client must see and the messages
// the user must read, both in order.
void TestFormMail::steps_data()
{
    QTest::addColumn<QString>("signOnError");
    QTest::addColumn<bool>("failSend");
    QTest::addColumn<bool>("failSignOff");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("sent") << QString() << false << false
                          << QStringList{"signOn", "send", "signOff 42"} << QStringList{kMailSent};
    // Without a session the message is still sent, and the client refuses it.
    QTest::newRow("sign-on fails")
            << QStringLiteral("pas de serveur") << false << false << QStringList{"signOn", "send"}
            << QStringList{QStringLiteral("Echec de connexion: pas de serveur"), kMailNotSent};
    // The session is closed even after a failed send, and the client's own word "refused" is not
    // passed on to the user.
    QTest::newRow("send fails") << QString() << true << false
                                << QStringList{"signOn", "send", "signOff 42"}
                                << QStringList{kMailNotSent};
    // The mail has gone out by then, so the user is told of success only.
    QTest::newRow("sign-off fails, unseen")
            << QString() << false << true << QStringList{"signOn", "send", "signOff 42"}
            << QStringList{kMailSent};
}

void TestFormMail::steps()
{
    QFETCH(QString, signOnError);
    QFETCH(bool, failSend);
    QFETCH(bool, failSignOff);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, messages);

    FakeClient client;
    client.signOnError = signOnError;
    client.failSend = failSend;
    client.failSignOff = failSignOff;
    ScriptedPrompter prompter;
    FormMail dialog(client, prompter, kAddress);
    QPoint panelAtSignOn;
    // The panel's position is taken while the send is under way, since after sendAndWait() only
    // the final state can be seen.
    client.onSignOn = [&] {
        panelAtSignOn = dialog.Attend->pos();
    };
    fill(dialog, QStringLiteral("Donjon"), QStringLiteral("Lou"), QStringLiteral("Trois niveaux"));

    QVERIFY(sendAndWait(dialog));

    QCOMPARE(client.calls, calls);
    QCOMPARE(prompter.texts(), messages);
    for (const auto &m : prompter.messages) {
        QCOMPARE(m.buttons, Prompter::Buttons::Ok);
        QCOMPARE(m.icon, Prompter::Icon::None);
    }
    // At rest the panel is at (8, 88), so it has moved up by 80 into view before the client is
    // first called.
    QCOMPARE(panelAtSignOn, QPoint(8, 8));
    QCOMPARE(dialog.Attend->pos(), QPoint(8, 8)); // stays until the dialog closes
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The button stays spent after failures as well, so one dialog makes one attempt.
    QVERIFY(!dialog.Command1->isEnabled());
    // An override cursor belongs to the application and would outlive the dialog if it were left
    // set.
    QVERIFY(!QApplication::overrideCursor());

    // After a failed sign-on the dialog still calls send(), with session 0.
    QCOMPARE(client.sessionId, signOnError.isEmpty() ? FakeClient::kSession : 0);
    QVERIFY(client.withoutDialog);
    QCOMPARE(client.subject, QStringLiteral("Carte Vortalis : Donjon"));
    QCOMPARE(client.note, QStringLiteral("Auteur : Lou\r\nDesciption : Trois niveaux"));
    QCOMPARE(client.displayName, kAddress);
    QCOMPARE(client.address, kAddress);
    QCOMPARE(client.type, 1);
    // The name is relative and is found through the working directory that init() sets.
    QCOMPARE(client.attachment, QStringLiteral("MapToEML.tmp"));
}

// Without the map file the message cannot be composed. This shows between sign-on and send: "send"
// is missing from the calls, yet the session is still closed.
void TestFormMail::composingFailureIsToldAndNothingSent()
{
    QVERIFY(QFile::remove(QStringLiteral("MapToEML.tmp")));
    FakeClient client;
    ScriptedPrompter prompter;
    FormMail dialog(client, prompter, kAddress);
    QVERIFY(sendAndWait(dialog));

    QCOMPARE(client.calls, (QStringList{"signOn", "signOff 42"}));
    QCOMPARE(prompter.messages.size(), 2);
    // The first message must name the missing file; the rest of its wording is left open.
    QVERIFY2(prompter.texts().at(0).contains(QStringLiteral("MapToEML.tmp")),
             qPrintable(prompter.texts().at(0)));
    QCOMPARE(prompter.texts().at(1), kMailNotSent);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestFormMail::cancelAndCloseBoxSendNothing_data()
{
    Testing::addCancelAndCloseBoxRows();
}

// Both ways out must end as Rejected, without a call to the client or a message to the user.
void TestFormMail::cancelAndCloseBoxSendNothing()
{
    QFETCH(bool, closeBox);
    FakeClient client;
    ScriptedPrompter prompter;
    FormMail dialog(client, prompter, kAddress);
    // The dialog is shown first, as otherwise the check that it is no longer visible would prove
    // nothing.
    dialog.show();
    fill(dialog, QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    if (closeBox)
        dialog.close();
    else
        dialog.Command2->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(client.calls.isEmpty());
    QVERIFY(prompter.messages.isEmpty());
}

// Each row presses one key in one place and says whether that may start a send. Return and Enter
// never do, not even on the button.
void TestFormMail::onlyTheButtonSends_data()
{
    QTest::addColumn<int>("focus"); // field 0 to 2, or 3 for "&Envoyer"
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<bool>("sends");

    QTest::newRow("Return in the map name") << 0 << QKeyCombination(Qt::Key_Return) << false;
    QTest::newRow("Enter in the author") << 1 << QKeyCombination(Qt::Key_Enter) << false;
    QTest::newRow("Return in the description") << 2 << QKeyCombination(Qt::Key_Return) << false;
    // A push button in a dialog is auto-default unless told otherwise, and Return would then click
    // it. This row holds only while that is turned off.
    QTest::newRow("Return on the button") << 3 << QKeyCombination(Qt::Key_Return) << false;
    QTest::newRow("Space on the button") << 3 << QKeyCombination(Qt::Key_Space) << true;
    // The mnemonic comes from the "&" in the button's caption and has to work while a text field
    // has the focus.
    QTest::newRow("Alt+E in a field") << 1 << (Qt::ALT | Qt::Key_E) << true;
}

void TestFormMail::onlyTheButtonSends()
{
    QFETCH(int, focus);
    QFETCH(QKeyCombination, key);
    QFETCH(bool, sends);

    FakeClient client;
    ScriptedPrompter prompter;
    FormMail dialog(client, prompter, kAddress);
    QVERIFY(showActiveAndFilled(dialog));
    QWidget *target = focus < 3 ? static_cast<QWidget *>(dialog.Text1[size_t(focus)])
                                : static_cast<QWidget *>(dialog.Command1);
    target->setFocus();
    QVERIFY(target->hasFocus());
    // The spy is set up before the key press so that a dialog closing at once is not missed.
    QSignalSpy finished(&dialog, &QDialog::finished);

    QTest::keyClick(target, key.key(), key.keyboardModifiers());

    if (sends) {
        // A mnemonic clicks the button a moment later, as a user sees it pressed.
        QVERIFY(finished.wait(60000));
        // It is enough here that the send began, as steps() checks the full order of calls.
        QCOMPARE(client.calls.value(0), QStringLiteral("signOn"));
        QCOMPARE(prompter.texts(), QStringList{kMailSent});
    } else {
        // A click would have started the send at once: the button would be spent now.
        QVERIFY(dialog.Command1->isEnabled());
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);
        QVERIFY(client.calls.isEmpty());
        QCOMPARE(dialog.Text1[2]->text(), QStringLiteral("c"));
    }
    // Neither property may be set, since either one would let Return in a text field click the
    // button.
    QVERIFY(!dialog.Command1->isDefault() && !dialog.Command1->autoDefault());
}

void TestFormMail::smtpDelivery_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("subject"); // as a reader shows it
    QTest::addColumn<QString>("body");

    QTest::newRow("plain") << "Donjon"
                           << "Lou"
                           << "Trois niveaux"
                           << "Carte Vortalis : Donjon"
                           << "Auteur : Lou\r\nDesciption : Trois niveaux";
    // The subject loses its trailing space on the way through the header, while the body keeps the
    // space after each colon.
    QTest::newRow("empty fields") << QString() << QString() << QString() << "Carte Vortalis :"
                                  << "Auteur : \r\nDesciption : ";
    QTest::newRow("accents") << QStringLiteral("Ch\u00e2teau d'\u00e9t\u00e9")
                             << QStringLiteral("Ren\u00e9e") << QStringLiteral("\u00c0 l'\u0153il")
                             << QStringLiteral("Carte Vortalis : Ch\u00e2teau d'\u00e9t\u00e9")
                             << QStringLiteral(
                                        "Auteur : Ren\u00e9e\r\nDesciption : \u00c0 l'\u0153il");
    // A line break typed into the name becomes a single space in the subject, so "Bcc:" stays
    // plain text there. In the body the breaks are kept, as no header can begin there.
    QTest::newRow("header-like text")
            << "a\r\nBcc: x@y.example"
            << "b\r\nBcc: x@y.example"
            << "c\r\nTo: z@y.example"
            << "Carte Vortalis : a Bcc: x@y.example"
            << "Auteur : b\r\nBcc: x@y.example\r\nDesciption : c\r\nTo: z@y.example";
}

// Sends through the real client to a real server, then checks three things in turn: the order of
// the SMTP commands, the envelope, and the message as a reader decodes it.
void TestFormMail::smtpDelivery()
{
    QFETCH(QString, name);
    QFETCH(QString, author);
    QFETCH(QString, text);
    QFETCH(QString, subject);
    QFETCH(QString, body);

    SmtpPeer peer;
    QString error;
    QVERIFY2(peer.start(&error), qPrintable(error));
    // The peer must be running by now, because its port is known only after start().
    writeSettings("transport=smtp\nsmtp_url=" + peer.url().toLatin1() + "\nfrom=lou@example.org\n");

    QCOMPARE(sendWithRealClient(name, author, text), QStringList{kMailSent});

    // Sign-on checked that the server answers before the message went out.
    const QStringList commands = peer.commands();
    // NOOP is looked up as a whole line, while the MAIL line carries the sender and is found by
    // its beginning.
    const qsizetype noop = commands.indexOf(QStringLiteral("NOOP"));
    const auto mail = std::find_if(commands.begin(), commands.end(),
                                   [](const QString &c) { return c.startsWith("MAIL "); });
    QVERIFY(noop >= 0 && mail != commands.end());
    QVERIFY(noop < mail - commands.begin());

    const auto received = peer.received();
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0].mailFrom, QStringLiteral("lou@example.org"));
    // The envelope decides who gets the mail. It must hold the one recipient even when the typed
    // text contains addresses of its own.
    QCOMPARE(received[0].recipients, QStringList{kAddress});
    const MimeReader r = MimeReader::parse(received[0].data);
    QVERIFY(r.parsed);
    QCOMPARE(r.subject, subject);
    QCOMPARE(r.body, body);
    // The address also serves as the display name, so the same text stands in both places.
    QCOMPARE(r.to, (QList<QPair<QString, QString>>{{kAddress, kAddress}}));
    QVERIFY(r.cc.isEmpty() && r.bcc.isEmpty());
    QVERIFY(!r.headerNames.contains(QStringLiteral("Bcc"), Qt::CaseInsensitive));
    // The "To:" line typed into the description must not have turned into a second header.
    QCOMPARE(r.headerNames.count(QStringLiteral("To")), 1);
    QCOMPARE(r.attachmentName, QStringLiteral("MapToEML.tmp"));
    // The attachment must match byte for byte, which covers all 256 values after decoding.
    QCOMPARE(r.attachment, mapBytes());
}

// The server accepts the sign-on and turns down only the recipient. The user therefore sees the
// one message that the mail was not sent, and nothing about the connection.
void TestFormMail::smtpRecipientRefused()
{
    const QString refused = QStringLiteral("inconnu@korvane.example");
    SmtpPeer peer({refused});
    QString error;
    QVERIFY2(peer.start(&error), qPrintable(error));
    writeSettings("transport=smtp\nsmtp_url=" + peer.url().toLatin1() + "\n");

    QCOMPARE(sendWithRealClient("a", "b", "c", refused), QStringList{kMailNotSent});
    QVERIFY(peer.received().isEmpty());
    // The address may be logged with or without angle brackets, and either form proves that the
    // recipient was offered.
    QVERIFY(peer.commands().contains(QStringLiteral("RCPT <%1>").arg(refused))
            || peer.commands().contains(QStringLiteral("RCPT %1").arg(refused)));
}

void TestFormMail::smtpSignOnFails_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // a part of the first message

    QTest::newRow("no server") << "dead"
                               << "Echec de connexion: serveur smtp://127.0.0.1:";
    // The peer offers no STARTTLS: with a user name set, nothing may be said in the clear.
    QTest::newRow("user name without TLS")
            << "user" << QString::fromUtf8("ne propose pas de connexion chiffrée (STARTTLS)");
    QTest::newRow("self-signed certificate")
            << "selfsigned" << QString::fromUtf8("le certificat du serveur n'est pas reconnu");
    QTest::newRow("smtps to a plain server")
            << "smtps" << QString::fromUtf8("la connexion chiffrée avec le serveur n'a pas pu");
    QTest::newRow("unknown transport") << "settings"
                                       << "Echec de connexion: Transport inconnu";
    QTest::newRow("bad recipient address")
            << "address"
            << "Echec de connexion: Adresse du destinataire invalide";
}

// Starts from a working peer and settings, then changes what the row's kind asks for. In each row
// the sign-on fails with its reason, and the message that nothing was sent follows, as in steps().
void TestFormMail::smtpSignOnFails()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    SmtpPeer peer({},
                  kind == QLatin1String("selfsigned") ? SmtpPeer::Tls::SelfSignedStartTls
                                                      : SmtpPeer::Tls::None);
    QString error;
    QVERIFY2(peer.start(&error), qPrintable(error));
    QByteArray url = peer.url().toLatin1();
    // The peer keeps running, but the client is pointed at a port where nothing listens.
    if (kind == QLatin1String("dead"))
        url = "smtp://127.0.0.1:" + QByteArray::number(SmtpPeer::deadPort());
    if (kind == QLatin1String("smtps"))
        url.replace("smtp://", "smtps://");
    QByteArray ini = "transport=smtp\nsmtp_url=" + url + "\n";
    if (kind == QLatin1String("user"))
        ini += "user=lou\n";
    if (kind == QLatin1String("settings"))
        ini = "transport=pigeon\n";
    const QString address
            = kind == QLatin1String("address") ? QStringLiteral("pas une adresse") : kAddress;
    // The same bad address is put in the settings and in the dialog. These settings name no
    // transport, so the server's URL is left out as well.
    if (kind == QLatin1String("address"))
        ini = "address=" + address.toLatin1() + "\n";
    writeSettings(ini);

    const QByteArray password("pw-never-shown-4711");
    qputenv("VORTALIS_SMTP_PASSWORD", password);
    QElapsedTimer timer;
    timer.start();
    const QStringList messages = sendWithRealClient("a", "b", "c", address);
    // The variable is removed before the first check, because a failing check returns at once and
    // would leave it set for later tests.
    qunsetenv("VORTALIS_SMTP_PASSWORD");

    // The count is checked first, so the two messages can then be indexed.
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages[0].contains(reason), qPrintable(messages[0]));
    QCOMPARE(messages[1], kMailNotSent);
    for (const QString &m : messages)
        QVERIFY(!m.contains(QString::fromLatin1(password)));
    QVERIFY(peer.received().isEmpty());
    // The client may have introduced itself but gone no further: no login, sender or recipient.
    // With the dead port the log is empty and the loop has nothing to check.
    for (const QString &command : peer.commands())
        QVERIFY2(command.startsWith(QStringLiteral("EHLO")), qPrintable(command));
    QVERIFY(timer.elapsed() < 60000);
}

// These settings name an address but no transport. The mail then lands as one .eml file in the
// outbox directory, and the user reads the same message as after an SMTP send.
void TestFormMail::outboxThroughTheDialog()
{
    writeSettings("address=maps@example.org\n");
    QCOMPARE(sendWithRealClient("Donjon", "Lou", "Trois", QStringLiteral("maps@example.org")),
             QStringList{kMailSent});
    const QStringList files = QDir(QStringLiteral("outbox")).entryList({"*.eml"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile eml(QDir(QStringLiteral("outbox")).filePath(files.first()));
    QVERIFY(eml.open(QIODevice::ReadOnly));
    const MimeReader r = MimeReader::parse(eml.readAll());
    QCOMPARE(r.subject, QStringLiteral("Carte Vortalis : Donjon"));
    // value(0) gives an empty pair when there is no recipient, so the comparison fails cleanly and
    // no index goes out of range.
    QCOMPARE(r.to.value(0).second, QStringLiteral("maps@example.org"));
    QCOMPARE(r.attachment, mapBytes());
}

// Each row pairs the point of silence with the state the dialog must show there, and with the way
// the user gives up.
void TestFormMail::cancelGivesUpAStalledServer_data()
{
    QTest::addColumn<StallingSmtpPeer::StallAt>("stallAt");
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("escape"); // Escape instead of "&Annuler"

    // With no greeting the client has not got past connecting, so the dialog still names that
    // step.
    QTest::newRow("silent at the greeting")
            << StallingSmtpPeer::StallAt::Greeting << QStringLiteral("Connexion\u2026") << false;
    // The message has been handed over in full and only its confirmation is missing, which still
    // counts as sending.
    QTest::newRow("message never confirmed")
            << StallingSmtpPeer::StallAt::EndOfData << QStringLiteral("Envoi\u2026") << false;
    QTest::newRow("Escape while sending")
            << StallingSmtpPeer::StallAt::EndOfData << QStringLiteral("Envoi\u2026") << true;
}

void TestFormMail::cancelGivesUpAStalledServer()
{
    QFETCH(StallingSmtpPeer::StallAt, stallAt);
    QFETCH(QString, state);
    QFETCH(bool, escape);

    StallingSmtpPeer peer(stallAt);
    QString error;
    QVERIFY2(peer.start(&error), qPrintable(error));
    writeSettings("transport=smtp\nsmtp_url=" + peer.url().toLatin1() + "\n");

    DesktopMailClient client;
    ScriptedPrompter prompter;
    FormMail dialog(client, prompter, kAddress);
    QVERIFY(showActiveAndFilled(dialog));
    QSignalSpy finished(&dialog, &QDialog::finished);
    QElapsedTimer timer;
    timer.start();
    // The click has to return while the transfer is pending. The peer lives in this same thread
    // and answers only while the event loop runs, so a send that blocked the loop would never
    // reach the stall awaited below.
    dialog.Command1->click();

    // The dialog is live while the server is silent: it says what it waits on, and
    // "&Annuler" is on top of the waiting panel, where the user can click it.
    QTRY_VERIFY_WITH_TIMEOUT(peer.isStalled(), 20000);
    QVERIFY(dialog.isVisible() && dialog.isBusy());
    QCOMPARE(dialog.stateText(), state);
    QCOMPARE(dialog.Attend->pos(), FormMail::kAttendShown);
    // childAt() returns the topmost child at that point, so a panel lying over the button would be
    // found in its place.
    QCOMPARE(dialog.childAt(dialog.Command2->geometry().center()), dialog.Command2);
    QVERIFY(dialog.Command2->isEnabled());

    // The key goes to the dialog itself, so this row does not depend on which child has the focus.
    if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        QTest::mouseClick(dialog.Command2, Qt::LeftButton);
    QVERIFY(finished.count() == 1 || finished.wait(60000));

    // Rejected sets a send that was given up apart from one that failed, which ends as Accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The user chose to stop, so neither the success nor the failure message may appear.
    QVERIFY(prompter.messages.isEmpty());
    // Given up, not timed out: the abort came before any of the transfer's own limits.
    QVERIFY(timer.elapsed() < SmtpTransport::kConnectTimeoutSeconds * 1000);
}

// Creates the QApplication that widgets need and runs the slots. The moc output is included below
// because the test class is declared in this source file.
QTEST_MAIN(TestFormMail)
#include "tst_formmail.moc"
