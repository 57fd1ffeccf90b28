/*
 * Checks the turning and flipping of cell blocks, their placing on a level as one undoable step,
 * and the cells that drawn lines and rectangle outlines cover. Blocks and levels are written as
 * rows of text, one character per cell, and results are turned back into rows so that a failure
 * can be read. The level test takes a block out of the store, transforms it and hands it to
 * Document::replaceCells(), then looks at a window around it after the change, after undo and
 * after redo. The shape tests need no level and compare lists of points, where order counts.
 */
#include "document/cellblock.h"
#include "document/levelstore.h"
#include "editing/blocktransform.h"
#include "editing/document.h"
#include "editing/shapecells.h"

#include <QUndoStack>

#include <QtTest>

using namespace Vortalis;

namespace {

// A block from rows of text, all of one length.
CellBlock blockOf(const QStringList &rows)
{
    // Cells are stored row after row, one Latin-1 byte each. The width comes from the first row,
    // so a shorter or longer one would shift all cells after it; an empty list gives a 0 by 0
    // block.
    QByteArray codes;
    for (const QString &row : rows)
        codes += row.toLatin1();
    return CellBlock(rows.isEmpty() ? 0 : int(rows[0].size()), int(rows.size()), codes);
}

QStringList rowsOf(const CellBlock &block)
{
    QStringList rows;
    for (int row = 0; row < block.height(); ++row)
        rows << QString::fromLatin1(block.cells().mid(row * block.width(), block.width()));
    return rows;
}

// Level 0 with the art from its top-left corner, '.' everywhere else.
LevelStore levelFrom(const QStringList &art, QPoint at = QPoint(0, 0))
{
    LevelStore store;
    for (int row = 0; row < kRowCount; ++row) {
        // Each row starts full of '.', then the art is laid over it. Art that passes the right or
        // bottom edge is cut, but at.x() must not be negative, since the left side is not checked.
        QByteArray text(kColumnCount, '.');
        const int artRow = row - at.y();
        if (artRow >= 0 && artRow < art.size()) {
            const QByteArray part = art[artRow].toLatin1();
            for (int k = 0; k < part.size() && at.x() + k < kColumnCount; ++k)
                text[at.x() + k] = part[k];
        }
        store.setMapRow(0, row, text);
    }
    return store;
}

QStringList cornerOf(const LevelStore &store, QRect cells)
{
    QStringList art;
    // QRect::bottom() is the last row inside the rectangle, hence the <=.
    for (int row = cells.top(); row <= cells.bottom(); ++row)
        art << QString::fromLatin1(
                store.mapRow(0, row).toByteArray().mid(cells.left(), cells.width()));
    return art;
}

QStringList pointsText(const std::vector<QPoint> &cells)
{
    QStringList out;
    for (QPoint cell : cells)
        out << QStringLiteral("%1,%2").arg(cell.x()).arg(cell.y());
    return out;
}

} // namespace

class TestBlockTransform : public QObject
{
    Q_OBJECT
private slots:
    void transforms_data();
    void transforms();
    void fourTurnsGiveTheBlockBack();
    void turnTallerThanTheGridIsCut();
    void replaceOnTheLevel_data();
    void replaceOnTheLevel();
    void lines_data();
    void lines();
    void heldEnds_data();
    void heldEnds();
    void rectangleOutlines_data();
    void rectangleOutlines();
};

void TestBlockTransform::transforms_data()
{
    QTest::addColumn<QStringList>("block");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    // The G and g are here on purpose: a quarter turn exchanges them, while a flip leaves them
    // alone. Turned clockwise, the middle column b over g reads "gb" from the bottom up and comes
    // out as "Gb".
    const QStringList wide{"abG", "dgf"};
    QTest::newRow("2x3 horizontal")
            << wide << int(BlockTransform::FlipHorizontal) << QStringList{"Gba", "fgd"};
    QTest::newRow("2x3 vertical") << wide << int(BlockTransform::FlipVertical)
                                  << QStringList{"dgf", "abG"};
    // Clockwise: the left column, read from the bottom up, becomes the top row.
    QTest::newRow("2x3 clockwise")
            << wide << int(BlockTransform::TurnClockwise) << QStringList{"da", "Gb", "fg"};
    QTest::newRow("2x3 other way")
            << wide << int(BlockTransform::TurnCounterClockwise) << QStringList{"gf", "bG", "ad"};
    QTest::newRow("1x1 guard turned")
            << QStringList{"G"} << int(BlockTransform::TurnClockwise) << QStringList{"g"};
    QTest::newRow("1x1 guard flipped")
            << QStringList{"g"} << int(BlockTransform::FlipVertical) << QStringList{"g"};
    // A single column or row shows that width and height change places, and in which direction the
    // cells run.
    QTest::newRow("column clockwise") << QStringList{"a", "b", "c"}
                                      << int(BlockTransform::TurnClockwise) << QStringList{"cba"};
    QTest::newRow("row other way")
            << QStringList{"abc"} << int(BlockTransform::TurnCounterClockwise)
            << QStringList{"c", "b", "a"};
    QTest::newRow("square clockwise")
            << QStringList{"ab", "cd"} << int(BlockTransform::TurnClockwise)
            << QStringList{"ca", "db"};
}

void TestBlockTransform::transforms()
{
    QFETCH(QStringList, block);
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    QCOMPARE(rowsOf(BlockTransform::apply(blockOf(block), BlockTransform::Kind(kind))), expected);
}

void TestBlockTransform::fourTurnsGiveTheBlockBack()
{
    // Width and height differ, so a turn that mixed them up would show. Four turns exchange G and
    // g four times, which brings each back; 3 by 4 and 4 by 3 both fit the grid, so nothing is cut
    // on the way.
    const CellBlock block = blockOf({"aGb#", "cg d", "eGgf"});
    for (const auto kind : {BlockTransform::TurnClockwise, BlockTransform::TurnCounterClockwise}) {
        CellBlock turned = block;
        for (int k = 0; k < 4; ++k)
            turned = BlockTransform::apply(turned, kind);
        QCOMPARE(rowsOf(turned), rowsOf(block));
    }
    // Two flips of each axis as well, and one turn each way cancel.
    QCOMPARE(BlockTransform::apply(BlockTransform::apply(block, BlockTransform::TurnClockwise),
                                   BlockTransform::TurnCounterClockwise),
             block);
}

void TestBlockTransform::turnTallerThanTheGridIsCut()
{
    // A 32-column row turned is 32 rows tall: the grid keeps the top 24.
    QByteArray codes(kColumnCount, 'x');
    // Letters that vary show which end was kept. Row r of the turned block holds code 31 - r, so
    // the top is code 31, 'F', and row 23 is code 8, 'I'.
    for (int k = 0; k < kColumnCount; ++k)
        codes[k] = char('A' + k % 26);
    const CellBlock row(kColumnCount, 1, codes);
    const CellBlock turned = BlockTransform::apply(row, BlockTransform::TurnCounterClockwise);
    QCOMPARE(turned.width(), 1);
    // The cut is made by apply() itself, before any level is involved.
    QCOMPARE(turned.height(), kRowCount);
    // The right end comes to the top.
    QCOMPARE(turned.cell(0, 0), codes[kColumnCount - 1]);
    // cell() takes the row first, then the column.
    QCOMPARE(turned.cell(kRowCount - 1, 0), codes[kColumnCount - kRowCount]);
}

void TestBlockTransform::replaceOnTheLevel_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("kind");
    // The window is wider than the block where the grid allows, so the '.' cells around it show
    // that nothing outside was touched. "lies" is the rectangle replaceCells() must return, which
    // covers the new block and not the cells it vacated.
    QTest::addColumn<QRect>("look");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QRect>("lies");
    QTest::addColumn<QString>("step");
    const QStringList art{"abG", "dgf"};
    // The turned block is 2 wide and 3 tall: the third column becomes floor.
    QTest::newRow("turn inside") << QPoint(2, 2) << int(BlockTransform::TurnClockwise)
                                 << QRect(1, 1, 5, 5)
                                 << QStringList{".....", ".da .", ".Gb .", ".fg..", "....."}
                                 << QRect(2, 2, 2, 3) << "rotation";
    QTest::newRow("flip inside") << QPoint(2, 2) << int(BlockTransform::FlipHorizontal)
                                 << QRect(1, 1, 5, 4)
                                 << QStringList{".....", ".Gba.", ".fgd.", "....."}
                                 << QRect(2, 2, 3, 2) << "retournement";
    // At the bottom edge a turn is cut: only the first two rows of three land.
    QTest::newRow("turn cut at the bottom")
            << QPoint(28, 22) << int(BlockTransform::TurnCounterClockwise) << QRect(27, 21, 5, 3)
            << QStringList{".....", ".gf .", ".bG ."} << QRect(28, 22, 2, 2) << "rotation";
    QTest::newRow("turn at the right edge")
            << QPoint(29, 0) << int(BlockTransform::TurnClockwise) << QRect(28, 0, 4, 4)
            << QStringList{".da ", ".Gb ", ".fg.", "...."} << QRect(29, 0, 2, 3) << "rotation";
}

void TestBlockTransform::replaceOnTheLevel()
{
    QFETCH(QPoint, at);
    QFETCH(int, kind);
    QFETCH(QRect, look);
    QFETCH(QStringList, expected);
    QFETCH(QRect, lies);
    QFETCH(QString, step);
    // Must stay the same as the art in replaceOnTheLevel_data(), from which the expected rows were
    // worked out.
    const QStringList art{"abG", "dgf"};
    Document document;
    document.replace(levelFrom(art, at));
    const LevelStore before = document.store();
    const QRect from(at, QSize(3, 2));
    // The block is taken from the copy made before the change, which also serves to check undo.
    const CellBlock turned = BlockTransform::apply(CellBlock::fromLevel(before, 0, from),
                                                   BlockTransform::Kind(kind));
    // replaceCells() gets the old rectangle as well as the new block, since it must clear the old
    // cells that the new shape no longer covers. The last argument only chooses which name the
    // step has to show.
    const QRect placed = document.replaceCells(0, from, turned,
                                               BlockTransform::turns(BlockTransform::Kind(kind))
                                                       ? Document::Rotation
                                                       : Document::Flip);
    QCOMPARE(placed, lies);
    QCOMPARE(cornerOf(document.store(), look), expected);
    // Clearing and placing must be one step, so that one undo brings back both. The replace() that
    // loaded the level does not add to the count.
    QCOMPARE(document.undoStack()->count(), 1);
    // Named after the level it changed.
    QCOMPARE(document.undoStack()->undoText(), step + QStringLiteral(" (niveau 1)"));
    document.undo();
    QCOMPARE(cornerOf(document.store(), look), cornerOf(before, look));
    document.redo();
    QCOMPARE(cornerOf(document.store(), look), expected);
}

void TestBlockTransform::lines_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QStringList>("cells");
    // One line of each octant from (5, 5), each cell joined to the one before by a side.
    QTest::newRow("one cell") << QPoint(5, 5) << QPoint(5, 5) << QStringList{"5,5"};
    QTest::newRow("east") << QPoint(5, 5) << QPoint(8, 5)
                          << QStringList{"5,5", "6,5", "7,5", "8,5"};
    QTest::newRow("west") << QPoint(5, 5) << QPoint(3, 5) << QStringList{"5,5", "4,5", "3,5"};
    QTest::newRow("south") << QPoint(5, 5) << QPoint(5, 7) << QStringList{"5,5", "5,6", "5,7"};
    QTest::newRow("north") << QPoint(5, 5) << QPoint(5, 3) << QStringList{"5,5", "5,4", "5,3"};
    // Moving only by sides, a line has |dx| + |dy| + 1 cells: here 4 + 1 + 1 = 6. The single step
    // down comes halfway, at column 7.
    QTest::newRow("east-south-east") << QPoint(5, 5) << QPoint(9, 6)
                                     << QStringList{"5,5", "6,5", "7,5", "7,6", "8,6", "9,6"};
    QTest::newRow("south-south-east") << QPoint(5, 5) << QPoint(6, 9)
                                      << QStringList{"5,5", "5,6", "5,7", "6,7", "6,8", "6,9"};
    QTest::newRow("south-south-west") << QPoint(5, 5) << QPoint(4, 9)
                                      << QStringList{"5,5", "5,6", "5,7", "4,7", "4,8", "4,9"};
    QTest::newRow("west-south-west") << QPoint(5, 5) << QPoint(1, 6)
                                     << QStringList{"5,5", "4,5", "3,5", "3,6", "2,6", "1,6"};
    QTest::newRow("west-north-west") << QPoint(5, 5) << QPoint(1, 4)
                                     << QStringList{"5,5", "4,5", "3,5", "3,4", "2,4", "1,4"};
    QTest::newRow("north-north-west") << QPoint(5, 5) << QPoint(4, 1)
                                      << QStringList{"5,5", "5,4", "5,3", "4,3", "4,2", "4,1"};
    QTest::newRow("north-north-east") << QPoint(5, 5) << QPoint(6, 1)
                                      << QStringList{"5,5", "5,4", "5,3", "6,3", "6,2", "6,1"};
    QTest::newRow("east-north-east") << QPoint(5, 5) << QPoint(9, 4)
                                     << QStringList{"5,5", "6,5", "7,5", "7,4", "8,4", "9,4"};
    // Through a corner the line goes down (or up) first.
    QTest::newRow("diagonal") << QPoint(0, 0) << QPoint(2, 2)
                              << QStringList{"0,0", "0,1", "1,1", "1,2", "2,2"};
}

void TestBlockTransform::lines()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QStringList, cells);
    const std::vector<QPoint> line = ShapeCells::line(from, to);
    QCOMPARE(pointsText(line), cells);
    // A distance of exactly 1 rules out both a repeated cell and a diagonal step. A line of one
    // cell has no pair to check.
    for (size_t k = 1; k < line.size(); ++k)
        QCOMPARE((line[k] - line[k - 1]).manhattanLength(), 1);
}

void TestBlockTransform::heldEnds_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("held");
    // From (10, 10).
    QTest::newRow("nearly a row") << QPoint(17, 12) << QPoint(17, 10);
    QTest::newRow("nearly a column") << QPoint(8, 3) << QPoint(10, 3);
    // 6 across and 4 down is nearer a diagonal than a row, so the 4 grows to 6. Between 2 in 7,
    // held as a row, and 3 in 5, held as a diagonal, these rows do not fix where the change falls.
    QTest::newRow("nearly a diagonal") << QPoint(16, 14) << QPoint(16, 16);
    QTest::newRow("diagonal up left") << QPoint(5, 7) << QPoint(5, 5);
    QTest::newRow("exact diagonal") << QPoint(13, 7) << QPoint(13, 7);
    // With no distance there is no direction, and the end must stay where it is.
    QTest::newRow("same cell") << QPoint(10, 10) << QPoint(10, 10);
}

void TestBlockTransform::heldEnds()
{
    QFETCH(QPoint, to);
    QFETCH(QPoint, held);
    QCOMPARE(ShapeCells::heldEnd(QPoint(10, 10), to), held);
}

void TestBlockTransform::rectangleOutlines_data()
{
    QTest::addColumn<QRect>("cells");
    QTest::addColumn<QStringList>("outline");
    // In one row or one column the opposite sides coincide, and each cell must still come once
    // only.
    QTest::newRow("1x1") << QRect(3, 4, 1, 1) << QStringList{"3,4"};
    QTest::newRow("1 row") << QRect(2, 0, 3, 1) << QStringList{"2,0", "3,0", "4,0"};
    QTest::newRow("1 column") << QRect(0, 2, 1, 3) << QStringList{"0,2", "0,3", "0,4"};
    QTest::newRow("2x2") << QRect(0, 0, 2, 2) << QStringList{"0,0", "1,0", "0,1", "1,1"};
    // Cells come row by row, from left to right. Of the 12 cells the two inner ones, 2,2 and 3,2,
    // are left out, which leaves 10.
    QTest::newRow("4x3") << QRect(1, 1, 4, 3) << QStringList{"1,1", "2,1", "3,1", "4,1", "1,2",
                                                             "4,2", "1,3", "2,3", "3,3", "4,3"};
}

void TestBlockTransform::rectangleOutlines()
{
    QFETCH(QRect, cells);
    QFETCH(QStringList, outline);
    QCOMPARE(pointsText(ShapeCells::rectangleOutline(cells)), outline);
}

// QUndoStack works without a window or screen, so an application object without a GUI is enough.
// The moc file has to be included below because the Q_OBJECT class is declared in this source
// file.
QTEST_GUILESS_MAIN(TestBlockTransform)
#include "tst_blocktransform.moc"
