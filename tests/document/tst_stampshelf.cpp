/*
 * Checks that numbered stamps survive on disk, one file each, and that a damaged file is moved
 * aside without hurting the others. Stamps are kept through one shelf and read back through a
 * second one on the same folder, so only the files can carry them across. Damaged files are
 * written directly to the path the shelf gives, then load() is asked for its messages. Each test
 * has its own temporary folder, removed when the test ends.
 */
#include "document/cellblock.h"
#include "document/stampshelf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QtTest>

using namespace Vortalis;

namespace {

// The file closes when this returns, so the bytes are on disk before the next load(). A failed
// check leaves only this helper, not the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestStampShelf : public QObject
{
    Q_OBJECT
private slots:
    void keptStampsComeBack();
    void brokenFileIsSetAside_data();
    void brokenFileIsSetAside();
    void erasedStampIsGone();
};

void TestStampShelf::keptStampsComeBack()
{
    QTemporaryDir dir;
    // This subfolder does not exist yet, so the first keep() has to create it.
    const QString folder = dir.filePath(QStringLiteral("tampons"));
    StampShelf shelf(folder);
    const CellBlock small(1, 1, "G");
    const CellBlock large(32, 24, QByteArray(32 * 24, 'm'));
    // The literal is split because a hex escape takes every hex digit after it, and b, c and d are
    // hex digits. The bytes above 0x7F check that such codes are kept as they are.
    const CellBlock odd(3, 2,
                        QByteArray("a\x80\xff"
                                   "bcd",
                                   6));
    QString error;
    QVERIFY(shelf.keep(1, small, &error));
    QVERIFY(shelf.keep(3, odd, &error));
    QVERIFY(shelf.keep(9, large, &error));
    // Slots run from 1 to 9; the file count below also shows that these two refusals leave nothing
    // behind.
    QVERIFY(!shelf.keep(0, small, &error));
    QVERIFY(!shelf.keep(10, small, &error));

    StampShelf again(folder);
    QCOMPARE(again.load(), QStringList());
    QCOMPARE(again.stamp(1), small);
    QCOMPARE(again.stamp(3), odd);
    QCOMPARE(again.stamp(9), large);
    QVERIFY(again.stamp(2).isEmpty());
    QVERIFY(again.stamp(0).isEmpty());
    // One small file each.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    // After the magic come one byte for the width and one for the height, then a byte per cell: 32
    // * 24 = 768.
    QCOMPARE(QFileInfo(again.pathOf(9)).size(), qint64(StampShelf::kMagic.size() + 2 + 768));
}

void TestStampShelf::brokenFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray magic = StampShelf::kMagic.toByteArray();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("another file") << QByteArray("VORTALIS-NIVEAU\n\x01\x01m");
    // The header announces 3 by 2, which needs six cells, but three follow.
    QTest::newRow("cut short") << magic
                    + QByteArray("\x03\x02"
                                 "abc");
    QTest::newRow("too wide") << magic + QByteArray("\x21\x01") + QByteArray(33, 'm');
    // The explicit length keeps the zero byte, which would otherwise end the string.
    QTest::newRow("zero rows") << magic + QByteArray("\x01\x00", 2);
    QTest::newRow("a control byte") << magic
                    + QByteArray("\x02\x01"
                                 "m\x07");
    QTest::newRow("too large a file") << magic + QByteArray(4096, 'm');
}

void TestStampShelf::brokenFileIsSetAside()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    StampShelf shelf(dir.path());
    QString error;
    // A sound neighbour, to show that one unreadable file does not stop the others from loading.
    QVERIFY(shelf.keep(2, CellBlock(1, 1, "e"), &error));
    writeBytes(shelf.pathOf(4), bytes);

    const QStringList messages = shelf.load();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].startsWith(QStringLiteral("Le tampon 4 n'a pas pu être lu")),
             qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(QStringLiteral("tampon4.vtt.illisible")),
             qPrintable(messages[0]));
    QVERIFY(shelf.stamp(4).isEmpty());
    QCOMPARE(shelf.stamp(2), CellBlock(1, 1, "e"));
    QVERIFY(!QFileInfo::exists(shelf.pathOf(4)));
    QFile aside(shelf.pathOf(4) + QStringLiteral(".illisible"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), bytes);
    // The next start finds nothing to say; a second broken file does not take the first's place.
    QCOMPARE(shelf.load(), QStringList());
    writeBytes(shelf.pathOf(4), bytes);
    QCOMPARE(shelf.load().size(), 1);
    QVERIFY(QFileInfo::exists(shelf.pathOf(4) + QStringLiteral(".illisible2")));
}

void TestStampShelf::erasedStampIsGone()
{
    QTemporaryDir dir;
    StampShelf shelf(dir.path());
    QString error;
    QVERIFY(shelf.keep(5, CellBlock(2, 1, "ab"), &error));
    // Both the copy in memory and the file must go; a file left behind would bring the stamp back
    // at the next load().
    QVERIFY(shelf.erase(5, &error));
    QVERIFY(shelf.stamp(5).isEmpty());
    QVERIFY(!QFileInfo::exists(shelf.pathOf(5)));
    // Erasing an empty stamp is no failure.
    QVERIFY(shelf.erase(5, &error));
    StampShelf again(dir.path());
    QCOMPARE(again.load(), QStringList());
    QVERIFY(again.stamp(5).isEmpty());
}

QTEST_GUILESS_MAIN(TestStampShelf)
#include "tst_stampshelf.moc"
