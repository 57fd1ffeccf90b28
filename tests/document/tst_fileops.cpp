#include "document/fileops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Vortalis;

class TestFileOps : public QObject
{
    Q_OBJECT
private slots:
    void writeReadRemove();
    void listsMapFilesOnly();
    void abandonedWriteLeavesNothing();
};

void TestFileOps::writeReadRemove()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.map");
    QString error;
    QVERIFY(!FileOps::canOpenForReading(path));
    QVERIFY(FileOps::writeFile(path, "one\r\n", &error));
    QVERIFY(FileOps::writeFile(path, "two\r\n", &error));
    QVERIFY(FileOps::canOpenForReading(path));
    QByteArray bytes;
    QVERIFY(FileOps::readFile(path, &bytes, &error));
    QCOMPARE(bytes, QByteArray("two\r\n"));

    QVERIFY(FileOps::removeFile(path, &error));
    QVERIFY(!QFile::exists(path));
    QVERIFY(!FileOps::removeFile(path, &error));
    QVERIFY(!error.isEmpty());

    // A folder, an empty name and a missing file are no files to read.
    for (const QString &bad : {dir.path(), QString(), dir.filePath("missing")}) {
        error.clear();
        QVERIFY(!FileOps::canOpenForReading(bad));
        QVERIFY(!FileOps::readFile(bad, &bytes, &error));
        QVERIFY(!error.isEmpty());
    }
    QVERIFY(!FileOps::writeFile(QString(), "x", &error));
    QVERIFY(!FileOps::writeFile(dir.path(), "x", &error));
}

void TestFileOps::listsMapFilesOnly()
{
    QTemporaryDir dir;
    for (const char *name : {"one.map", "two.map", "demo.map", "upper.MAP", "notes.txt", "map"})
        QVERIFY(FileOps::writeFile(dir.filePath(name), "x", nullptr));
    QVERIFY(QDir(dir.path()).mkdir("folder.map"));
    QStringList names = FileOps::mapFileNames(dir.path());
    names.sort();
    QCOMPARE(names, QStringList({"demo.map", "one.map", "two.map"}));
}

void TestFileOps::abandonedWriteLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.map");
    QVERIFY(FileOps::writeFile(path, "old", nullptr));
    QString error;
    const bool ok = FileOps::writeFileInParts(
            path, [](const FileOps::Sink &sink) { return sink("half") && false; }, &error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QByteArray bytes;
    QVERIFY(FileOps::readFile(path, &bytes, nullptr));
    QCOMPARE(bytes, QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.map"}));
}

QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
