#include "dialogscripts.h"
#include "windowfixture.h"

#include "document/mapfile.h"
#include "shell/dialogs/formmail.h"

#include "formmailtexts.h"
#include "mimereader.h"
#include "smtppeer.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::kMailNotSent;
using Vortalis::Testing::kMailSent;
using Vortalis::Testing::MimeReader;
using Vortalis::Testing::SmtpPeer;
using Vortalis::Testing::WindowFixture;

namespace {

const QString kTemp = QStringLiteral("MapToEML.tmp");

// Fills the dialog and clicks "&Envoyer"; `during` runs first, while the dialog is open.
Testing::ScriptedPrompter::DialogScript sendScript(QStringList fields,
                                                   std::function<void()> during = {})
{
    return [fields, during](QDialog &d) {
        auto *form = dynamic_cast<FormMail *>(&d);
        if (!form)
            return -1;
        if (during)
            during();
        for (int i = 0; i < 3; ++i)
            form->Text1[i]->setText(fields.value(i));
        // The send runs off the window's thread; the dialog closes when it is over.
        QSignalSpy finished(&d, &QDialog::finished);
        form->Command1->click();
        if (finished.count() == 0 && !finished.wait(60000))
            return -1;
        return d.result();
    };
}

} // namespace

class TestSendMap : public QObject
{
    Q_OBJECT

private slots:
    void sendsTheDocumentInMemory();
    void noServerListening();
    void cancelAndCloseBoxDeleteTheTemporaryFile_data();
    void cancelAndCloseBoxDeleteTheTemporaryFile();
    void temporaryFileCannotBeWritten();
    void temporaryFileCannotBeDeleted();
};

void TestSendMap::sendsTheDocumentInMemory()
{
    WindowFixture f;
    SmtpPeer peer;
    QString error;
    QVERIFY2(peer.start(&error), qPrintable(error));
    WindowFixture::writeFile(QStringLiteral("vortalis.ini"),
                             "[mail]\ntransport=smtp\nsmtp_url=" + peer.url().toLatin1()
                                     + "\nfrom=lou@example.org\n");

    // A saved map, then changes that were never saved.
    Document &document = f.window->document();
    document.setFileName(QStringLiteral("carte"));
    QVERIFY(f.window->Enregistre(QStringLiteral("carte.map"), &error));
    const QByteArray onDisk = WindowFixture::readFile(QStringLiteral("carte.map"));
    f.window->MarkerNouvNiv();
    document.writeCells(1, {{5, 7, 'e'}}, QString());
    document.setDecor(1, 6);
    document.setScenarioFlag(1, true);
    document.setScenarioLines(1, {QByteArray("\"\xe9t\xe9 br\xfblant")});
    const QByteArray inMemory = MapFile::serialize(f.window->store());
    QVERIFY(inMemory != onDisk);

    f.prompter.onDialog(sendScript(
            {QStringLiteral("Volcan"), QStringLiteral("Lou"), QStringLiteral("Deux niveaux")}));
    action(*f.window, "mnuFile", 5)->trigger();

    QCOMPARE(f.prompter.dialogsShown, 1);
    QCOMPARE(f.prompter.texts(), QStringList{kMailSent});
    QVERIFY(!QFileInfo::exists(kTemp));
    QCOMPARE(WindowFixture::readFile(QStringLiteral("carte.map")), onDisk);
    QCOMPARE(f.ended, 0);

    const auto received = peer.received();
    QCOMPARE(received.size(), 1);
    QCOMPARE(received[0].recipients, QStringList{QStringLiteral("cartes@korvane.example")});
    const MimeReader r = MimeReader::parse(received[0].data);
    QCOMPARE(r.subject, QStringLiteral("Carte Vortalis : Volcan"));
    QCOMPARE(r.body, QStringLiteral("Auteur : Lou\r\nDesciption : Deux niveaux"));
    QCOMPARE(r.attachmentName, kTemp);
    QCOMPARE(r.attachment, inMemory);
}

void TestSendMap::noServerListening()
{
    WindowFixture f;
    WindowFixture::writeFile(
            QStringLiteral("vortalis.ini"),
            QStringLiteral("[mail]\ntransport=smtp\nsmtp_url=smtp://127.0.0.1:%1\n")
                    .arg(SmtpPeer::deadPort())
                    .toLatin1());
    int result = -1;
    auto script = sendScript({"a", "b", "c"});
    f.prompter.onDialog([&](QDialog &d) { return result = script(d); });
    f.window->sendMap();

    QCOMPARE(result, int(QDialog::Accepted)); // closed after the attempt
    const QStringList texts = f.prompter.texts();
    QCOMPARE(texts.size(), 2);
    QVERIFY2(texts[0].startsWith(QStringLiteral("Echec de connexion: ")), qPrintable(texts[0]));
    QCOMPARE(texts[1], kMailNotSent);
    QVERIFY(!QFileInfo::exists(kTemp));
    QCOMPARE(f.ended, 0);
}

void TestSendMap::cancelAndCloseBoxDeleteTheTemporaryFile_data()
{
    Testing::addCancelAndCloseBoxRows();
}

void TestSendMap::cancelAndCloseBoxDeleteTheTemporaryFile()
{
    QFETCH(bool, closeBox);
    WindowFixture f;
    WindowFixture::writeFile(kTemp, "an older file of that name");
    f.window->document().writeCells(0, {{qint8(3), qint8(3), 'e'}}, QString());

    QByteArray whileOpen;
    f.prompter.onDialog([&](QDialog &d) {
        whileOpen = WindowFixture::readFile(kTemp);
        auto *form = dynamic_cast<FormMail *>(&d);
        if (closeBox || !form)
            d.close();
        else
            form->Command2->click();
        return d.result();
    });
    f.window->sendMap();

    QCOMPARE(whileOpen, MapFile::serialize(f.window->store())); // replaced
    QVERIFY(!QFileInfo::exists(kTemp));
    QVERIFY(f.prompter.messages.isEmpty());
    QVERIFY(!QFileInfo::exists(QStringLiteral("outbox"))); // nothing signed on to
}

void TestSendMap::temporaryFileCannotBeWritten()
{
    WindowFixture f;
    QVERIFY(QDir().mkdir(kTemp)); // a folder where the file should go
    f.window->sendMap();
    QCOMPARE(f.prompter.dialogsShown, 0);
    QCOMPARE(f.prompter.messages.size(), 1);
    QVERIFY2(f.prompter.texts().at(0).contains(kTemp), qPrintable(f.prompter.texts().at(0)));
    QCOMPARE(f.ended, 0);
}

void TestSendMap::temporaryFileCannotBeDeleted()
{
    WindowFixture f;
    // While the dialog is open the file turns into a folder that cannot be removed as a file.
    f.prompter.onDialog(sendScript({"a", "b", "c"}, [] {
        QFile::remove(kTemp);
        QDir().mkdir(kTemp);
        WindowFixture::writeFile(kTemp + QStringLiteral("/inside"), "x");
    }));
    f.window->sendMap();
    const QStringList texts = f.prompter.texts();
    QVERIFY(texts.contains(kMailNotSent));
    QVERIFY(!texts.contains(kMailSent));
    QVERIFY2(texts.last().contains(kTemp), qPrintable(texts.join('|')));
    QCOMPARE(f.ended, 0);
}

QTEST_MAIN(TestSendMap)
#include "tst_sendmap.moc"
