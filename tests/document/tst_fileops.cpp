/*
 * Exercises reading, writing, listing and removing files against a real file system, mostly in a
 * temporary folder of each test's own. Failures are provoked with FIFOs, links, folders in the
 * wrong place, a size limit and a replaced read call, then checked by the reason given and by what
 * is left on disk. The program is also its own child: `main` looks at the arguments first and
 * either writes a file under a limit, runs out of memory, or runs the tests. The tests that start
 * a child judge it from outside, by its exit, its output and its files.
 */
#include "document/fileops.h"
#include "document/systemerror.h"

#include "document/filebatch.h"
#include "document/filereader.h"
#include "document/outofmemory.h"
#include "sizelimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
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
    void failedOpenGivesTheReason_data();
    void failedOpenGivesTheReason();
    void writeUnderSizeLimit_data();
    void writeUnderSizeLimit();
    void refusesWhatIsNotARegularFile();
    void readerCatchesAFileChangingUnderIt();
    void readRefusalsAreInFrench();
    void reasonOnALineOfItsOwnIsASentence_data();
    void reasonOnALineOfItsOwnIsASentence();
    void undecodableNameIsListedAndExplained();
    void savingThroughAUsersLinkWritesTheTarget();
    void batchPutsFilesInPlaceTogether();
    void batchSaysWhatAFailedRenameLeft();
    void outOfMemoryEndsInFrench();
};

namespace {

// Stands for the user's earlier file: after a failed or unfinished write these exact bytes must
// still be there.
const QByteArray kOld = "the old file\r\n";

// Parent and child each build these bytes from the size alone, so the content need not be passed
// between them. The part sizes of 100, 1000 and 1 MB are not multiples of 26, so a lost or
// repeated part breaks the sequence.
QByteArray patternOf(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// The limited child: writes `size` bytes in parts of `part` bytes to `path`, as a program of
// the project would (the size signal ignored); prints the reason of a failure.
int writeAsChild(const QStringList &arguments)
{
    // Must come before the write: by default the signal for passing the file size limit kills the
    // process, while ignoring it makes the write fail with EFBIG, which can be reported.
    FileOps::ignoreFileSizeSignal();
    const QString path = arguments.value(0);
    const QByteArray bytes = patternOf(arguments.value(1).toLongLong());
    // A missing or unreadable number converts to 0, and a part of 0 would keep the loop below from
    // advancing.
    const qsizetype part = qMax<qsizetype>(1, arguments.value(2).toLongLong());
    QString error;
    const bool written = FileOps::writeFileInParts(
            path,
            [&](const FileOps::Sink &sink) {
                // The last part may be shorter: 16385 bytes in parts of 1000 end with one of 385.
                // For a size of 0 the sink is never called, and the write must still succeed. A
                // part the sink refuses ends the loop and gives up the write.
                for (qsizetype at = 0; at < bytes.size(); at += part) {
                    if (!sink(QByteArrayView(bytes.constData() + at,
                                             qMin(part, bytes.size() - at))))
                        return false;
                }
                return true;
            },
            &error);
    // The parent compares this output with the expected reason as a whole, so nothing else may be
    // printed to it.
    std::fputs(error.toUtf8().constData(), stdout);
    // writeUnderSizeLimit expects exactly these two codes, so a change here needs one there.
    return written ? 0 : 3;
}

} // namespace

void TestFileOps::writeReadRemove()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.map");
    QString error;
    QVERIFY(!FileOps::canOpenForReading(path));
    QVERIFY(FileOps::writeFile(path, "one\r\n", &error));
    // The second write replaces the first: the read below finds "two" alone, not both lines.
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
        // Emptied on each round, so that the message checked below comes from this read and not
        // from the one before.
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
    // Besides the two plain maps and demo.map, these are near misses: an ending in capitals,
    // another ending, and a name that is "map" without a dot. The folder made below has the right
    // ending but is no file.
    for (const char *name : {"one.map", "two.map", "demo.map", "upper.MAP", "notes.txt", "map"})
        QVERIFY(FileOps::writeFile(dir.filePath(name), "x", nullptr));
    QVERIFY(QDir(dir.path()).mkdir("folder.map"));
    QStringList names = FileOps::mapFileNames(dir.path());
    // The listing's own order is not part of what is checked.
    names.sort();
    QCOMPARE(names, QStringList({"demo.map", "one.map", "two.map"}));
}

void TestFileOps::abandonedWriteLeavesNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.map");
    QVERIFY(FileOps::writeFile(path, "old", nullptr));
    QString error;
    // The sink takes "half" for real, then the writer gives up by returning false. No system call
    // has failed, yet an error text is still expected.
    const bool ok = FileOps::writeFileInParts(
            path, [](const FileOps::Sink &sink) { return sink("half") && false; }, &error);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QByteArray bytes;
    QVERIFY(FileOps::readFile(path, &bytes, nullptr));
    QCOMPARE(bytes, QByteArray("old"));
    // Hidden files are listed too, so a leftover whose name starts with a dot would be seen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.map"}));
}

void TestFileOps::refusesWhatIsNotARegularFile()
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.map");
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // A FIFO with no writer exists, and testing it does not wait for a writer.
    QVERIFY(FileOps::canOpenForReading(fifo));
    // Filled beforehand to show that a refused read leaves the caller's bytes as they were.
    QByteArray bytes = "untouched";
    QString error;
    // Opening a FIFO in the ordinary blocking way waits for a writer, and none ever comes here: a
    // read that did so would hang the test instead of failing it.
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
    // The limit is inclusive: "real" has 4 bytes, refused with a limit of 3 and read with 4.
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
    // 40 of 100 bytes are read, then the file is cut to 60, so the next read finds only 20. The
    // end now comes short of the size the file had when opened, which must give -1 rather than
    // pass for a normal end.
    QCOMPARE(shrinking.read(buffer, 40), 40);
    QVERIFY(QFile::resize(path, 60));
    QCOMPARE(shrinking.read(buffer, 256), 20);
    QCOMPARE(shrinking.read(buffer, 256), -1);
    QVERIFY2(shrinking.errorString().contains("raccourci"), qPrintable(shrinking.errorString()));

    // Grown past the limit while it is read: the limit bounds the read itself.
    FileReader growing;
    // The file still has the 60 bytes left by the cut above, so it opens under a limit of 100. The
    // 300 bytes added next bring it to 360.
    QVERIFY(growing.open(path, 100));
    {
        // Closed at the end of this block, which pushes its buffered bytes to the file before the
        // reader goes on.
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write(QByteArray(300, 'b'));
    }
    qint64 total = 0;
    qint64 n = 0;
    while ((n = growing.read(buffer, 256)) > 0)
        total += n;
    QCOMPARE(n, -1);
    // How much is handed out before the refusal is left open; what counts is that it stays within
    // the limit.
    QVERIFY(total <= 100);
    QVERIFY2(growing.errorString().contains("trop volumineux"), qPrintable(growing.errorString()));

    // A read that fails in the middle gives the system's reason.
    FileReader failing;
    int calls = 0;
    // Stands in for the system's read: the first call is real, the second fails with EIO. The
    // count works only if open() makes no call and the first read() is served by a single one.
    // `calls` is captured by reference and must live as long as the reader uses it.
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

void TestFileOps::failedOpenGivesTheReason_data()
{
    QTest::addColumn<QString>("name"); // under the test's folder, which holds a file "file"
    QTest::addColumn<int>("errorNumber");
    QTest::newRow("missing folder") << "missing/x.map" << ENOENT;
    // The path goes through "file" as if it were a folder, which gives ENOTDIR and not the ENOENT
    // of the row above.
    QTest::newRow("a file where a folder should be") << "file/x.map" << ENOTDIR;
    QTest::newRow("a folder where the file should be") << "folder" << EISDIR;
    // Common Linux file systems allow 255 bytes in a name, so 300 is refused whatever the folder
    // holds.
    QTest::newRow("name too long") << QString(300, QLatin1Char('n')) << ENAMETOOLONG;
}

void TestFileOps::failedOpenGivesTheReason()
{
    QFETCH(QString, name);
    QFETCH(int, errorNumber);
    QTemporaryDir dir;
    QVERIFY(FileOps::writeFile(dir.filePath("file"), kOld, nullptr));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QString error;
    QVERIFY(!FileOps::writeFile(dir.filePath(name), "x", &error));
    QCOMPARE(error, SystemError::text(errorNumber));
    // In French whatever the system's language.
    QVERIFY(!error.contains(QLatin1String("directory"), Qt::CaseInsensitive));
}

void TestFileOps::writeUnderSizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("part");
    QTest::addColumn<qint64>("limit");
    // Qt buffers writes of less than 16 KB; the map writer hands over parts of 1 MB. A failure
    // must be seen whether it falls in the buffer, in a direct write or in the last part.
    const qint64 buffer = 16 * 1024;
    const qint64 mapPart = 1 << 20;
    // Nothing to write fits in no room: this must succeed and leave an empty file in place of the
    // old one.
    QTest::newRow("nothing, no room") << qint64(0) << qint64(1) << qint64(0);
    QTest::newRow("one byte, no room") << qint64(1) << qint64(1) << qint64(0);
    QTest::newRow("small, one byte short") << qint64(100) << qint64(100) << qint64(99);
    QTest::newRow("small, room enough") << qint64(100) << qint64(100) << qint64(100);
    // Sizes on both sides of the buffer's, 16383 to 16385, each with a limit one byte too low and
    // with an exact one.
    for (const qint64 size : {buffer - 1, buffer, buffer + 1}) {
        const QByteArray name = QByteArray::number(size);
        QTest::newRow(name + ", one part, one byte short") << size << size << size - 1;
        QTest::newRow(name + ", small parts, one byte short") << size << qint64(1000) << size - 1;
        QTest::newRow(name + ", room enough") << size << qint64(1000) << size;
    }
    QTest::newRow("buffered part failing at its first byte")
            << buffer + 100 << qint64(100) << buffer;
    for (const qint64 size : {mapPart - 1, mapPart, mapPart + 1}) {
        const QByteArray name = QByteArray::number(size);
        QTest::newRow(name + ", map parts, one byte short") << size << mapPart << size - 1;
        QTest::newRow(name + ", map parts, room enough") << size << mapPart << size;
    }
    // 3 MB against a limit of 1.5 MB: the second part fails, so the reason has to survive until
    // the write as a whole is given up.
    QTest::newRow("early part failing") << 3 * mapPart << mapPart << mapPart + mapPart / 2;
    // Past 8 MB the file is flushed and handed to the disk while the rest is written.
    const qint64 handed = 9 * mapPart;
    QTest::newRow("after a part handed to the disk, one byte short")
            << handed << mapPart << handed - 1;
    QTest::newRow("after a part handed to the disk, room enough") << handed << mapPart << handed;
}

void TestFileOps::writeUnderSizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(qint64, part);
    QFETCH(qint64, limit);
    QTemporaryDir dir;
    const QString path = dir.filePath("dest.map");
    // Written here by the parent, outside the limit: a child limited to 0 bytes could not create
    // it.
    QVERIFY(FileOps::writeFile(path, kOld, nullptr));

    // The order of these arguments is the one writeAsChild reads: path, size, part.
    const auto run = Testing::SizeLimit::runSelf(
            limit, {path, QString::number(size), QString::number(part)});
    QVERIFY2(run.normalExit, "the child was killed by the limit");
    QByteArray bytes;
    QVERIFY(FileOps::readFile(path, &bytes, nullptr));
    // A size equal to the limit fits: 100 against 100 ends with code 0 and the new bytes, 100
    // against 99 with code 3, the text for EFBIG and the old file whole.
    if (size <= limit) {
        QCOMPARE(run.exitCode, 0);
        QVERIFY(bytes == patternOf(size));
    } else {
        QCOMPARE(run.exitCode, 3);
        QCOMPARE(run.out, SystemError::text(EFBIG));
        QCOMPARE(bytes, kOld);
    }
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList({"dest.map"}));
}

void TestFileOps::readRefusalsAreInFrench()
{
    QTemporaryDir dir;
    const QString loop = dir.filePath("loop.map");
    // The link names itself, so following it never reaches a file and the system answers ELOOP.
    QVERIFY(::symlink("loop.map", QFile::encodeName(loop).constData()) == 0);
    QString error;
    QVERIFY(!FileOps::readFile(loop, nullptr, &error));
    QCOMPARE(error, SystemError::text(ELOOP));
    QVERIFY2(error.contains(QString::fromUtf8("boucle de liens")), qPrintable(error));

    // The refusal of a file past its kind's bound gives both sizes, before a byte is read.
    const QString large = dir.filePath("large.tmx");
    QVERIFY(FileOps::writeFile(large, QByteArray(2000, ','), nullptr));
    QVERIFY(!FileOps::readFile(large, nullptr, &error, 1000));
    QCOMPARE(error, FileReader::tooLargeText(2000, 1000));
    QVERIFY2(error.contains("2000 octets, au plus 1000"), qPrintable(error));
}

void TestFileOps::reasonOnALineOfItsOwnIsASentence_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("plain") << SystemError::text(EACCES)
                           << QStringLiteral("Acc\u00e8s refus\u00e9.");
    QTest::newRow("accented first letter")
            << QStringLiteral("\u00e9chec") << QStringLiteral("\u00c9chec.");
    // The question mark is inside the bracket; the last character is ")", so a full stop is still
    // added. In the next row '?' comes last and nothing is.
    QTest::newRow("ends with a question")
            << SystemError::text(ELOOP)
            << QStringLiteral("Trop de liens symboliques \u00e0 suivre (une boucle de liens ?).");
    QTest::newRow("already a sentence") << QStringLiteral("Fini ?") << QStringLiteral("Fini ?");
    // Neither the opening quotation mark nor the letter after it is changed; only the full stop is
    // added.
    QTest::newRow("opens with a quoted name") << QStringLiteral("\u00ab a.map \u00bb manque")
                                              << QStringLiteral("\u00ab a.map \u00bb manque.");
    // An empty reason stays empty rather than becoming a lone full stop.
    QTest::newRow("nothing") << QString() << QString();
}

void TestFileOps::reasonOnALineOfItsOwnIsASentence()
{
    QFETCH(QString, reason);
    QFETCH(QString, sentence);
    QCOMPARE(SystemError::asSentence(reason), sentence);
}

void TestFileOps::undecodableNameIsListedAndExplained()
{
    // "café.map" in Latin-1 on a UTF-8 system: the name reaches Qt with a replacement character.
    QTemporaryDir dir;
    // Put together as bytes, because a QString cannot carry the lone 0xe9. For the same reason the
    // file is made and removed with system calls instead of through Qt.
    const QByteArray raw = QFile::encodeName(dir.filePath("caf")) + "\xe9.map";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    QVERIFY(fd >= 0);
    ::close(fd);
    const QStringList names = FileOps::mapFileNames(dir.path());
    QCOMPARE(names.size(), 1);
    const QString listed = dir.filePath(names.first());
    QVERIFY(listed.contains(QChar::ReplacementCharacter));
    QVERIFY(FileOps::hasUndecodableName(listed));
    QString error;
    QVERIFY(!FileOps::readFile(listed, nullptr, &error));
    // The listed name no longer matches the bytes on disk, so opening it would only say that the
    // file is missing. EILSEQ gives the real cause for a file the user can see in the list.
    QCOMPARE(error, SystemError::text(EILSEQ));
    // A missing file of an ordinary name is still just missing.
    QVERIFY(!FileOps::hasUndecodableName(dir.filePath("absent.map")));
    QVERIFY(!FileOps::readFile(dir.filePath("absent.map"), nullptr, &error));
    QCOMPARE(error, SystemError::text(ENOENT));
    ::unlink(raw.constData()); // the temporary folder cannot see it either
}

void TestFileOps::savingThroughAUsersLinkWritesTheTarget()
{
    // A map the user keeps elsewhere and links to is saved where it lives.
    QTemporaryDir dir;
    QVERIFY(FileOps::writeFile(dir.filePath("real.map"), kOld, nullptr));
    QVERIFY(::symlink("real.map", QFile::encodeName(dir.filePath("link.map")).constData()) == 0);
    QVERIFY(FileOps::writeFile(dir.filePath("link.map"), "new\r\n", nullptr));
    // The link must outlive the save: renaming a new file over link.map would have replaced it and
    // left real.map with the old content.
    QVERIFY(QFileInfo(dir.filePath("link.map")).isSymLink());
    QByteArray bytes;
    QVERIFY(FileOps::readFile(dir.filePath("real.map"), &bytes, nullptr));
    QCOMPARE(bytes, QByteArray("new\r\n"));
}

void TestFileOps::batchPutsFilesInPlaceTogether()
{
    QTemporaryDir dir;
    QVERIFY(FileOps::writeFile(dir.filePath("outside.txt"), kOld, nullptr));
    QVERIFY(FileOps::writeFile(dir.filePath("a.tmx"), kOld, nullptr));
    QVERIFY(::symlink("outside.txt", QFile::encodeName(dir.filePath("b.tmx")).constData()) == 0);
    // Taken before the batch, hidden files included, so that comparing with it later reveals any
    // temporary file left behind.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    {
        FileBatch batch;
        QVERIFY(batch.add(dir.filePath("a.tmx"), "A"));
        QVERIFY(batch.add(dir.filePath("b.tmx"), "B"));
        // Written but not put in place: nothing has changed yet.
        QByteArray bytes;
        QVERIFY(FileOps::readFile(dir.filePath("a.tmx"), &bytes, nullptr));
        QCOMPARE(bytes, kOld);
        QVERIFY(batch.commit());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    QByteArray bytes;
    QVERIFY(FileOps::readFile(dir.filePath("b.tmx"), &bytes, nullptr));
    QCOMPARE(bytes, QByteArray("B"));
    // Unlike writeFile, a batch replaces the link itself: b.tmx becomes a regular file, and the
    // file it pointed to keeps its old bytes.
    QVERIFY(!QFileInfo(dir.filePath("b.tmx")).isSymLink());
    QVERIFY(FileOps::readFile(dir.filePath("outside.txt"), &bytes, nullptr));
    QCOMPARE(bytes, kOld);

    // A batch dropped before its commit leaves nothing behind.
    {
        // Never committed, so the end of this block is what must clear away the file written for
        // c.tmx.
        FileBatch batch;
        QVERIFY(batch.add(dir.filePath("c.tmx"), "C"));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
}

void TestFileOps::batchSaysWhatAFailedRenameLeft()
{
    QTemporaryDir dir;
    FileBatch batch;
    QVERIFY(batch.add(dir.filePath("a.tmx"), "A"));
    QVERIFY(batch.add(dir.filePath("b.tmx"), "B"));
    QVERIFY(batch.add(dir.filePath("c.tmx"), "C"));
    // A folder that turns up at b's place after it was written: b and c cannot go in.
    QVERIFY(QDir(dir.path()).mkpath("b.tmx/inside"));
    // Files go in following the order they were added, and a failure does not take back those
    // already placed: a.tmx stays, b.tmx fails on the folder, c.tmx is reported as not placed.
    QVERIFY(!batch.commit());
    QCOMPARE(batch.placed(), QStringList{dir.filePath("a.tmx")});
    QCOMPARE(batch.notPlaced(), QStringList({dir.filePath("b.tmx"), dir.filePath("c.tmx")}));
    QVERIFY2(batch.errorString().contains(QString::fromUtf8("écrits : %1 ; non écrits : %2, %3")
                                                  .arg(dir.filePath("a.tmx"), dir.filePath("b.tmx"),
                                                       dir.filePath("c.tmx"))),
             qPrintable(batch.errorString()));
    // The batch is still alive here, so the files it could not place were already removed by the
    // failed commit. The folder b.tmx does not show because only files are listed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList{"a.tmx"});
}

void TestFileOps::outOfMemoryEndsInFrench()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run-out-of-memory")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit); // it aborts, as the runtime would
    // Compared as a whole: the name given to installLastWords opens the line, and nothing else may
    // reach the error output.
    QCOMPARE(QString::fromUtf8(child.readAllStandardError()),
             QString::fromUtf8("tst_fileops: mémoire insuffisante, le programme s'arrête\n"));
}

// Written out rather than left to a QTest macro, because the child modes must be settled before
// the tests start. Otherwise a child would run all the tests and start children in turn.
int main(int argc, char *argv[])
{
    // The child of outOfMemoryEndsInFrench: memory runs out where nothing catches it.
    if (argc >= 2 && std::strcmp(argv[1], "--run-out-of-memory") == 0) {
        OutOfMemory::installLastWords("tst_fileops");
        throw std::bad_alloc();
    }
    if (Testing::SizeLimit::isChild(argc, argv)) {
        QCoreApplication app(argc, argv);
        // Drops the first two arguments, so that the path comes at index 0, where writeAsChild
        // looks for it.
        return writeAsChild(app.arguments().mid(2));
    }
    QCoreApplication app(argc, argv);
    TestFileOps test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_fileops.moc"
