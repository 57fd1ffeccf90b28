#include "document/fileops.h"
#include "document/filereader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vortalis;

class TestFileOps : public QObject
{
    Q_OBJECT
private slots:
    void writeReadRemove();
    void listsMapFilesOnly();
    void abandonedWriteLeavesNothing();
    void refusesWhatIsNotARegularFile();
    void readerCatchesAFileChangingUnderIt();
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

void TestFileOps::refusesWhatIsNotARegularFile()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.map");
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // A FIFO with no writer exists, and testing it does not wait for a writer.
    QVERIFY(FileOps::canOpenForReading(fifo));
    QByteArray bytes = "untouched";
    QString error;
    QVERIFY(!FileOps::readFile(fifo, &bytes, &error));
    QVERIFY2(error.contains("pas un fichier ordinaire"), qPrintable(error));
    QCOMPARE(bytes, QByteArray("untouched"));

    // A link to a regular file is read as that file; a link to the FIFO is still refused.
    const QString real = dir.filePath("real.map");
    QVERIFY(FileOps::writeFile(real, "real", &error));
    QVERIFY(QFile::link(real, dir.filePath("link.map")));
    QVERIFY(QFile::link(fifo, dir.filePath("pipe.map")));
    QVERIFY(FileOps::readFile(dir.filePath("link.map"), &bytes, &error));
    QCOMPARE(bytes, QByteArray("real"));
    QVERIFY(!FileOps::readFile(dir.filePath("pipe.map"), &bytes, &error));

    // The size limit holds before any byte is read.
    QVERIFY(!FileOps::readFile(real, &bytes, &error, 3));
    QVERIFY2(error.contains("trop volumineux"), qPrintable(error));
    QVERIFY(FileOps::readFile(real, &bytes, &error, 4));
}

void TestFileOps::readerCatchesAFileChangingUnderIt()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("changing.map");
    QVERIFY(FileOps::writeFile(path, QByteArray(100, 'a'), nullptr));
    char buffer[256];

    // Cut short while it is read: not taken for a whole file.
    FileReader shrinking;
    QVERIFY(shrinking.open(path, 1000));
    QCOMPARE(shrinking.read(buffer, 40), 40);
    QVERIFY(QFile::resize(path, 60));
    QCOMPARE(shrinking.read(buffer, 256), 20);
    QCOMPARE(shrinking.read(buffer, 256), -1);
    QVERIFY2(shrinking.errorString().contains("raccourci"), qPrintable(shrinking.errorString()));

    // Grown past the limit while it is read: the limit bounds the read itself.
    FileReader growing;
    QVERIFY(growing.open(path, 100));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(300, 'b'));
    }
    qint64 total = 0;
    qint64 n = 0;
    while ((n = growing.read(buffer, 256)) > 0)
        total += n;
    QCOMPARE(n, -1);
    QVERIFY(total <= 100);
    QVERIFY2(growing.errorString().contains("trop volumineux"), qPrintable(growing.errorString()));

    // A read that fails in the middle gives the system's reason.
    FileReader failing;
    int calls = 0;
    failing.setReadCall([&calls](int fd, void *to, size_t size) -> ssize_t {
        if (++calls == 2) {
            errno = EIO;
            return -1;
        }
        return ::read(fd, to, size);
    });
    QVERIFY(failing.open(path, 1000));
    QVERIFY(failing.read(buffer, 10) == 10);
    QCOMPARE(failing.read(buffer, 10), -1);
    QVERIFY(!failing.errorString().isEmpty());
}

QTEST_GUILESS_MAIN(TestFileOps)
#include "tst_fileops.moc"
