/*
 * Checks how settings made of sections and `key=value` lines are read. The first table hands bytes
 * straight to the parser and asks for one key in three ways: whether it is there, its text as
 * typed, and its value without surrounding quotes. The second goes through a path on disk, and
 * checks the status, the reason given and that a file not read yields no keys.
 */
#include "document/fileops.h"
#include "document/inifile.h"

#include "filebytes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Vortalis;
using Vortalis::Testing::writeBytes;

// The settings file is read by one set of rules for the mail and the game: what both used to
// read alike, and where they used to read the same file differently.
class TestIniFile : public QObject
{
    Q_OBJECT
private slots:
    void values_data();
    void values();
    void fileThatCannotBeRead_data();
    void fileThatCannotBeRead();
};

void TestIniFile::values_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    // Tells a key that is present but empty from one that is absent: both give empty text, and
    // only this column differs.
    QTest::addColumn<bool>("found");
    // Differs from `value` only where quotes surround the text; in the other rows the two are the
    // same.
    QTest::addColumn<QString>("asTyped");
    QTest::addColumn<QString>("value");

    // Read alike before.
    QTest::newRow("plain") << QByteArray("[mail]\naddress=a@b.example\n") << "mail"
                           << "address" << true << "a@b.example"
                           << "a@b.example";
    QTest::newRow("spaces around key and value")
            << QByteArray("[jeu]\n  commande =  jeu {carte}  \n") << "jeu"
            << "commande" << true << "jeu {carte}"
            << "jeu {carte}";
    QTest::newRow("comment lines")
            << QByteArray("; a\n[jeu]\n# b\ncommande=x\n; commande=y\n") << "jeu"
            << "commande" << true << "x"
            << "x";
    // Only a line of its own is a comment: in a command line ';' or '#' is the user's.
    QTest::newRow("no comment after a value") << QByteArray("[jeu]\ncommande=jeu #1 ; 2\n") << "jeu"
                                              << "commande" << true << "jeu #1 ; 2"
                                              << "jeu #1 ; 2";
    QTest::newRow("CR LF") << QByteArray("[jeu]\r\ncommande=jeu\r\n") << "jeu"
                           << "commande" << true << "jeu"
                           << "jeu";
    QTest::newRow("key of another section") << QByteArray("[jeu]\n[mail]\ncommande=jeu\n") << "jeu"
                                            << "commande" << false << ""
                                            << "";
    // A key above the first section header belongs to no section; it is not lent to the one that
    // follows.
    QTest::newRow("key before any section") << QByteArray("commande=jeu\n[jeu]\n") << "jeu"
                                            << "commande" << false << ""
                                            << "";
    QTest::newRow("the last of a repeated key") << QByteArray("[mail]\nuser=a\nuser=b\n") << "mail"
                                                << "user" << true << "b"
                                                << "b";
    // The second [mail] adds to the first instead of replacing it, so `user` is still found after
    // the section is reopened.
    QTest::newRow("a section opened twice")
            << QByteArray("[mail]\nuser=a\n[jeu]\n[mail]\nfrom=b@c.example\n") << "mail"
            << "user" << true << "a"
            << "a";
    // Such a line is passed over: it neither creates an empty key nor makes the file malformed,
    // since each row of this table must end with the status Read.
    QTest::newRow("a line without '='") << QByteArray("[jeu]\ncommande\ncommande=x\n") << "jeu"
                                        << "commande" << true << "x"
                                        << "x";
    // Only the first '=' separates: the key is "commande", and the later one stays in "jeu
    // --carte={carte}".
    QTest::newRow("'=' in the value")
            << QByteArray("[jeu]\ncommande=jeu --carte={carte}\n") << "jeu"
            << "commande" << true << "jeu --carte={carte}"
            << "jeu --carte={carte}";
    QTest::newRow("empty value") << QByteArray("[jeu]\ncommande=\n") << "jeu"
                                 << "commande" << true << ""
                                 << "";
    QTest::newRow("UTF-8") << QByteArray("[jeu]\ncommande=/opt/d\xc3\xa9mo/jeu\n") << "jeu"
                           << "commande" << true << QString::fromUtf8("/opt/d\xc3\xa9mo/jeu")
                           << QString::fromUtf8("/opt/d\xc3\xa9mo/jeu");
    QTest::newRow("no newline at the end") << QByteArray("[jeu]\ncommande=jeu") << "jeu"
                                           << "commande" << true << "jeu"
                                           << "jeu";

    // Read differently before: the mail took quotes off and matched names with their case,
    // the game kept the quotes and ignored case.
    QTest::newRow("quotes: kept as typed, taken off as a value")
            << QByteArray("[mail]\naddress=\"a@b.example\"\n") << "mail"
            << "address" << true << "\"a@b.example\""
            << "a@b.example";
    // The value loses its first and last characters because both are quotes, though they do not
    // belong together here, which leaves the inner quotes unbalanced. A command line therefore has
    // to be taken as typed.
    QTest::newRow("quotes of a command line")
            << QByteArray("[jeu]\ncommande=\"/opt/Mon Jeu/jeu\" --essai=1,2 \"{carte}\"\n") << "jeu"
            << "commande" << true << "\"/opt/Mon Jeu/jeu\" --essai=1,2 \"{carte}\""
            << "/opt/Mon Jeu/jeu\" --essai=1,2 \"{carte}";
    // One quote is at once the first and the last character; taking off a pair needs two, so it
    // stays.
    QTest::newRow("a lone quote") << QByteArray("[mail]\nuser=\"\n") << "mail"
                                  << "user" << true << "\""
                                  << "\"";
    // The file is asked for "jeu" while it says "JEU": names are matched without regard to case,
    // for sections here and for keys in the next row.
    QTest::newRow("case of the section") << QByteArray("[JEU]\ncommande=jeu\n") << "jeu"
                                         << "commande" << true << "jeu"
                                         << "jeu";
    QTest::newRow("case of the key") << QByteArray("[mail]\nAddress=a@b.example\n") << "mail"
                                     << "address" << true << "a@b.example"
                                     << "a@b.example";
    QTest::newRow("spaces inside the brackets") << QByteArray("[ jeu ]\ncommande=jeu\n") << "jeu"
                                                << "commande" << true << "jeu"
                                                << "jeu";

    // Read by neither before.
    QTest::newRow("CR alone") << QByteArray("; r\r[jeu]\rcommande=jeu {carte}\r") << "jeu"
                              << "commande" << true << "jeu {carte}"
                              << "jeu {carte}";
    // All three line ends in one text. If the CR after "user=a" were not an end, "from" would be
    // part of that value.
    QTest::newRow("mixed line ends") << QByteArray("[mail]\r\nuser=a\rfrom=b@c.example\n") << "mail"
                                     << "from" << true << "b@c.example"
                                     << "b@c.example";
    // The three bytes of the mark come before '['. Left in place, they would keep the first line
    // from being seen as a section, and the key would belong to none.
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf[jeu]\ncommande=jeu\n") << "jeu"
                                     << "commande" << true << "jeu"
                                     << "jeu";
    // The NUL stays in the value, for the game to refuse it rather than cut it.
    QTest::newRow("NUL in a value") << QByteArray("[jeu]\ncommande=jeu\0x\n", 21) << "jeu"
                                    << "commande" << true << QString::fromUtf8("jeu\0x", 5)
                                    << QString::fromUtf8("jeu\0x", 5);
}

void TestIniFile::values()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, found);
    QFETCH(QString, asTyped);
    QFETCH(QString, value);
    const IniFile file = IniFile::parse(ini);
    // Holds for the rows without the key too: a key that is not found is no problem of the file.
    QCOMPARE(file.status(), IniFile::Status::Read);
    QCOMPARE(file.problem(), QString());
    QCOMPARE(file.contains(section, key), found);
    QCOMPARE(file.asTyped(section, key), asTyped);
    QCOMPARE(file.value(section, key), value);
}

void TestIniFile::fileThatCannotBeRead_data()
{
    // Also selects how the path is prepared: the three words named here are instructions to the
    // test, while other content is written to the file as it stands.
    QTest::addColumn<QByteArray>("ini"); // "none": no file; "fifo": a FIFO; "large": too large
    QTest::addColumn<IniFile::Status>("status");
    QTest::addColumn<QString>("problem");
    // An absent file has a status of its own and no problem text, so that having no settings is
    // not reported like a failure.
    QTest::newRow("no file") << QByteArray("none") << IniFile::Status::Missing << "";
    // With no writer, a reader that waited on it would hold the editor up for ever.
    QTest::newRow("FIFO") << QByteArray("fifo") << IniFile::Status::Unreadable
                          << "ce n'est pas un fichier ordinaire";
    // Nine bytes more than kLargestSettings: the section line, the start of the comment and the
    // final line feed come on top of that many 'x'.
    QTest::newRow("far too large")
            << QByteArray("large") << IniFile::Status::Unreadable << "fichier trop volumineux";
    // The game used to pass over such a line and read on, the mail to refuse the file.
    QTest::newRow("a section left open")
            << QByteArray("[mail]\nuser=a\n\n[jeu\ncommande=jeu\n") << IniFile::Status::Malformed
            << "la ligne 4 ouvre une section";
}

void TestIniFile::fileThatCannotBeRead()
{
    QFETCH(QByteArray, ini);
    QFETCH(IniFile::Status, status);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("vortalis.ini"));
    if (ini == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (ini == "large")
        QVERIFY(writeBytes(path, "[jeu]\n; " + QByteArray(FileOps::kLargestSettings, 'x') + '\n'));
    else if (ini != "none")
        QVERIFY(writeBytes(path, ini));

    const IniFile file = IniFile::read(path);
    QCOMPARE(file.status(), status);
    QVERIFY2(file.problem().contains(problem), qPrintable(file.problem()));
    // Nothing of a file that is not read counts.
    QVERIFY(!file.contains(u"mail", u"user"));
    // In the malformed row `user` comes before the broken line and `commande` after it, so the
    // part already read when the error is met is dropped as well.
    QVERIFY(!file.contains(u"jeu", u"commande"));
}

// Creates an application object without a graphical interface, so the tests run where there is no
// display.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
