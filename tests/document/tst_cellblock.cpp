/*
 * Checks a block of map cells in each way it is made or carried: cut out of a level, packed into
 * bytes, and written as text. A slot ending in `_data` fills a table, and the slot of the same
 * name without the ending runs once per row, fetching the columns by name. Codes are one byte per
 * cell, listed row after row from the top left. Accepted forms are checked against the exact
 * block, refused ones also by their French message, so rewording a message can break a test here.
 */
#include "document/cellblock.h"
#include "document/levelstore.h"

#include <QtTest>

using namespace Vortalis;

namespace {

// A block of `width` x `height` whose codes run through `codes` cell after cell.
CellBlock blockOf(int width, int height, QByteArrayView codes)
{
    // `codes` must not be empty, since its size is the divisor below. With 1 x 24 and "ab" the
    // cells are a, b, a, b and so on down the column.
    QByteArray cells;
    for (int i = 0; i < width * height; ++i)
        cells += codes[i % codes.size()];
    return CellBlock(width, height, cells);
}

} // namespace

// Lets a CellBlock be the type of a table column. The macro specialises a Qt template, so it
// stands outside every namespace and names the type in full.
Q_DECLARE_METATYPE(Vortalis::CellBlock)

class TestCellBlock : public QObject
{
    Q_OBJECT

private slots:
    void takenFromALevelCutToTheGrid_data()
    {
        QTest::addColumn<QRect>("cells");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("codes");
        // QRect gives x before y: columns 3 to 4 of rows 2 to 3. Row 2 reads "e " and row 3 reads
        // " v", joined as "e  v".
        QTest::newRow("inside") << QRect(3, 2, 2, 2) << QSize(2, 2) << QByteArray("e  v");
        // Only columns 30 to 31 and rows 22 to 23 exist in a 32 x 24 level, so 5 x 5 shrinks to 2
        // x 2. The 'k' set at its corner comes first and the blank level's edge fills the rest.
        QTest::newRow("past the right and bottom edges")
                << QRect(30, 22, 5, 5) << QSize(2, 2) << QByteArray("kmmm");
        // Columns -2 to 0 and rows -3 to 0 leave the single cell at 0, 0.
        QTest::newRow("past the top-left corner")
                << QRect(-2, -3, 3, 4) << QSize(1, 1) << QByteArray("m");
        QTest::newRow("wholly outside") << QRect(40, 2, 3, 3) << QSize(0, 0) << QByteArray();
        QTest::newRow("no cell") << QRect() << QSize(0, 0) << QByteArray();
    }
    void takenFromALevelCutToTheGrid()
    {
        QFETCH(QRect, cells);
        QFETCH(QSize, size);
        QFETCH(QByteArray, codes);
        LevelStore store;
        store.blankAll();
        // The level comes first, then the row, then the column: the reverse of the x, y order of
        // the rectangles above.
        store.setCell(4, 2, 3, 'e');
        store.setCell(4, 3, 4, 'v');
        store.setCell(4, 22, 30, 'k');
        const CellBlock block = CellBlock::fromLevel(store, 4, cells);
        QCOMPARE(QSize(block.width(), block.height()), size);
        QCOMPARE(block.cells(), codes);
        QCOMPARE(block.isEmpty(), codes.isEmpty());
    }

    void bytesFormHoldsSizeAndCodesExactly_data()
    {
        QTest::addColumn<CellBlock>("block");
        QTest::newRow("one cell") << blockOf(1, 1, "e");
        // Nine codes over 768 cells leave a remainder of 3, so the pattern shifts from row to row
        // and a misplaced row would show.
        QTest::newRow("a whole level") << blockOf(32, 24, "m evETcpt");
        // Every byte a cell can hold, high ones included, travels unchanged.
        QTest::newRow("space, tilde and high bytes")
                << CellBlock(4, 1, QByteArray("\x20\x7e\x80\xff", 4));
        QTest::newRow("one column") << blockOf(1, 24, "ab");
        QTest::newRow("one row") << blockOf(32, 1, "ab");
    }
    void bytesFormHoldsSizeAndCodesExactly()
    {
        QFETCH(CellBlock, block);
        const QByteArray bytes = block.toMime();
        // One byte of width, one of height, then the codes: a whole level takes 2 + 768 = 770
        // bytes.
        QCOMPARE(bytes.size(), 2 + block.width() * block.height());
        QCOMPARE(quint8(bytes[0]), quint8(block.width()));
        QCOMPARE(quint8(bytes[1]), quint8(block.height()));
        QCOMPARE(bytes.mid(2), block.cells());
        QCOMPARE(CellBlock::fromMime(bytes), std::optional<CellBlock>(block));
    }

    void bytesThatAreNoBlockAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("a width alone") << QByteArray("\x02");
        // The length is given because the literal opens with a NUL, at which a plain conversion
        // would stop and repeat the "nothing" row.
        QTest::newRow("no width") << QByteArray("\x00\x01", 2);
        QTest::newRow("no height") << QByteArray("\x01\x00", 2);
        // 0x21 is 33, and 33 codes follow, so the size agrees with the content and only the bound
        // can refuse it. The next row does the same with 0x19, 25 rows.
        QTest::newRow("33 columns") << QByteArray("\x21\x01") + QByteArray(33, 'm');
        QTest::newRow("25 rows") << QByteArray("\x01\x19") + QByteArray(25, 'm');
        QTest::newRow("a code short") << QByteArray("\x02\x02mmm");
        QTest::newRow("a code too many") << QByteArray("\x02\x02mmmmm");
        // What the text form refuses, and a map file's line cannot hold: such a cell would
        // split the saved row or cut the file.
        for (const char code : {'\n', '\r', '\0', '\x1a', '\x7f', '\t', '\x01'}) {
            // The header announces 2 x 1 and two codes follow, so the control byte is the sole
            // ground for refusal.
            QTest::addRow("control byte %d", int(code))
                    << QByteArray("\x02\x01m", 3) + QByteArray(1, code);
        }
    }
    void bytesThatAreNoBlockAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QString error;
        QVERIFY(!CellBlock::fromMime(bytes, &error));
        QVERIFY(error.endsWith(QStringLiteral("Rien n'a été collé.")));
    }

    void textFormIsOneLinePerRow()
    {
        // The twelve codes split into "mmmm", "m e " and "m  m". The space that ends the second
        // row is a cell and must stay in the text.
        const CellBlock room(4, 3, "mmmmm e m  m");
        QCOMPARE(room.toText(), QStringLiteral("mmmm\nm e \nm  m\n"));
        // Codes as the editor's own text: Windows-1252.
        const CellBlock accented(2, 1, QByteArray("\x80\xe9"));
        QCOMPARE(accented.toText(), QStringLiteral("€é\n"));
        for (const CellBlock &block : {room, accented}) {
            QString error;
            QCOMPARE(CellBlock::fromText(block.toText(), &error), std::optional<CellBlock>(block));
            QVERIFY(error.isEmpty());
        }
    }

    void textFromATextEditor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CellBlock>("block");
        QTest::newRow("no line feed after the last row") << "me\nem" << CellBlock(2, 2, "meem");
        QTest::newRow("carriage returns") << "me\r\nem\r\n" << CellBlock(2, 2, "meem");
        // The longest line sets the width, 3. The others become "m  ", "   " and "mm ", so an
        // empty line between rows still counts as one.
        QTest::newRow("short rows made up with floor")
                << "mmm\nm\n\nmm" << CellBlock(3, 4, "mmmm     mm ");
        // Qt's Latin-1 conversion puts '?' for what it cannot encode, so a typed '?' must be told
        // apart from a failed character.
        QTest::newRow("a question mark is a code") << "?" << CellBlock(1, 1, "?");
        QTest::newRow("24 lines of 32")
                << (QString(32, QLatin1Char('m')) + QLatin1Char('\n')).repeated(24)
                << CellBlock(32, 24, QByteArray(768, 'm'));
    }
    void textFromATextEditor()
    {
        QFETCH(QString, text);
        QFETCH(CellBlock, block);
        QString error;
        QCOMPARE(CellBlock::fromText(text, &error), std::optional<CellBlock>(block));
        QCOMPARE(error, QString());
    }

    void textThatIsNoCellsIsRefusedNamingTheLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        const QString row = QStringLiteral("m\n");
        QTest::newRow("25 lines") << row.repeated(25) << "Ligne 25 ";
        QTest::newRow("a line of 33") << row + row + QString(33, QLatin1Char('m')) << "Ligne 3 ";
        QTest::newRow("a tab") << "m\nm\tm\n"
                               << "Ligne 2 ";
        QTest::newRow("a character of two bytes") << QStringLiteral("m\u0100") << "Ligne 1 ";
        // This character takes two QChar units, so it cannot be judged one unit at a time.
        QTest::newRow("a character beyond 16 bits")
                << QStringLiteral("m\nm\nm\U0001F600") << "Ligne 3 ";
        QTest::newRow("a control character") << QStringLiteral("m\nm\u0007") << "Ligne 2 ";
        QTest::newRow("a carriage return inside a row") << "m\rm"
                                                        << "Ligne 1 ";
        QTest::newRow("nothing") << ""
                                 << "aucune cellule";
        QTest::newRow("empty lines") << "\n\n"
                                     << "aucune cellule";
    }
    void textThatIsNoCellsIsRefusedNamingTheLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, named);
        QString error;
        QVERIFY(!CellBlock::fromText(text, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }
};

QTEST_APPLESS_MAIN(TestCellBlock)
#include "tst_cellblock.moc"
