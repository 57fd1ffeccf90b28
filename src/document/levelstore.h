#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <vector>

namespace Vortalis {

constexpr int kLevelCapacity = 1000;
constexpr int kRowCount = 24;
constexpr int kColumnCount = 32;
constexpr int kScenarioLineCount = 1000;

// The whole document in memory: room for 1000 levels, set up once, plus the small editing
// state that goes with it. Texts are Windows-1252 bytes. Every access checks its indexes;
// an index out of range is refused (false, or an empty/zero result) and changes nothing.
// A store is a value: copying one copies the document, moving one moves it.
class LevelStore
{
public:
    LevelStore();

    // Editing state; the map file does not hold it.
    qint16 CurLevel = 0;
    char Brush = 'm';
    quint8 BrushDensity = 8;
    QString Fichier; // current file name without ".map"; empty: no name yet

    // Level count, held as plain decimal text ("0", "1", "1000").
    const QByteArray &NbLevel() const { return mNbLevel; }
    int levelCount() const;
    void setLevelCount(int count); // clamped to 0..1000

    static bool isLevelIndex(int level) { return level >= 0 && level < kLevelCapacity; }
    static bool isCell(int row, int column)
    {
        return row >= 0 && row < kRowCount && column >= 0 && column < kColumnCount;
    }

    using Rows = std::array<char, kRowCount * kColumnCount>;
    // The 24 rows of a blank level: walls all round, floor within.
    static const Rows &blankLevelRows();
    // The lines of one level up to the last non-empty one, their texts one after another in a
    // single buffer: a level costs one allocation however many lines it has, none when empty.
    struct ScenarioText
    {
        QByteArray bytes;
        std::vector<quint32> ends; // end of line i in bytes; the last line is never empty
        bool operator==(const ScenarioText &other) const = default;
    };
    // Everything of one level: what the store holds for it, and what a level kept aside while
    // it is out of the store holds. Every operation on whole levels (blank, copy, move, take,
    // put, swap) goes through this record, so a field added here travels with its level
    // without more code; only the map file's reader and writer name the fields one by one.
    struct LevelContent
    {
        Rows rows = blankLevelRows();
        quint8 decor = 0;
        quint8 scenar = 0; // 1: the level has a scenario
        ScenarioText lines;
    };
    // A byte of a level, for code that handles several alike (the history's steps).
    using ByteField = quint8 LevelContent::*;
    quint8 levelByte(int level, ByteField field) const;
    bool setLevelByte(int level, ByteField field, int value); // 0..255
    // A byte a cell can hold: any but the control bytes (below 32, and 127). A map file's line
    // cannot hold a line end, and NUL, end-of-file and the other control bytes break the
    // programs that read it; the clipboard's text form refuses them for the same reason.
    static bool isCellCode(char code)
    {
        const auto byte = static_cast<unsigned char>(code);
        return byte >= 0x20 && byte != 0x7f;
    }

    // Rows: always exactly 32 bytes. Storing left-justifies into 32 (filled with spaces or cut).
    // A row or a code holding a byte no cell can hold (isCellCode) is refused whole.
    QByteArrayView mapRow(int level, int row) const;
    // All 24 rows of a level one after another (768 bytes), for readers that go through every
    // cell; empty for a level index outside the store.
    QByteArrayView levelCells(int level) const;
    bool setMapRow(int level, int row, QByteArrayView text);
    char cell(int level, int row, int column) const; // '\0' when out of range
    bool setCell(int level, int row, int column, char code);

    quint8 levelDecor(int level) const;
    bool setLevelDecor(int level, int decor); // 0..255
    quint8 levelScenar(int level) const;
    bool setLevelScenar(int level, int flag); // 0..255

    // Scenario lines 0..999; a line that holds no record is empty and costs no allocation.
    QByteArray scenarLine(int level, int line) const;
    // The same text without a copy; valid until the level's lines next change.
    QByteArrayView scenarLineView(int level, int line) const;
    bool setScenarLine(int level, int line, const QByteArray &text);
    bool setScenarLine(int level, int line, QByteArray &&text);
    // Makes a line a text of `size` bytes (size > 0) and returns where to write them, valid
    // until the level's lines next change; nullptr when refused. Readers fill lines in place.
    char *reserveScenarLine(int level, int line, qsizetype size);
    // Number of lines up to and including the last non-empty one.
    int scenarLineExtent(int level) const;
    // Replaces all 1000 lines of a level: lines beyond the given ones become empty.
    // At most 1000 lines are taken.
    bool setScenarLines(int level, std::vector<QByteArray> lines);
    // Replaces all 1000 lines of a level by texts that lie one after another in `bytes`, line i
    // ending at ends[i]; one allocation of the exact size. At most 1000 lines are taken.
    bool setScenarLinesPacked(int level, QByteArrayView bytes, const std::vector<quint32> &ends);
    // The same without a copy: the texts lie in `block` from `offset` on. The store keeps the
    // block for as long as the document it belongs to, so that the levels of a read map share
    // one buffer instead of taking one allocation each; a level whose lines change later gets
    // a buffer of its own. False, and nothing changed, when the texts do not lie in the block.
    bool adoptScenarLines(int level, const QByteArray &block, qsizetype offset,
                          std::vector<quint32> ends);
    int nonEmptyScenarLineCount(int level) const;

    void BlankLevel(int level);
    bool CopyLevel(int source, int target);
    // Levels source..source + count - 1 go to target onwards, as CopyLevel would take them one
    // by one in a safe order, in one pass. Their lines move rather than being shared: a level
    // left behind has none. Refused (false) when either range leaves the store.
    bool moveLevels(int source, int target, int count);
    // Writes the blank row pattern only (start-up step); decor, flag and lines stay.
    void blankRows(int level);
    // BlankLevel on all 1000 levels.
    void blankAll();
    // Exchanges the documents of two stores, all levels and the count, without copying them;
    // the editing state stays with each store.
    void swapLevels(LevelStore &other) noexcept;

    static const QByteArray &blankRow(int row);

    // Moves the level's content out (its lines leave the level without a copy); the level
    // keeps its rows, decor and flag. An index out of range gives a blank level.
    LevelContent takeLevel(int level);
    // A copy of the level's content; its lines share the level's buffer until either changes.
    LevelContent levelContent(int level) const;
    // A copy whose lines are its own, even when they lie in a block this store keeps: a level
    // that goes into another store outlives this one.
    LevelContent detachedContent(int level) const;
    bool putLevel(int level, LevelContent &&content);
    const ScenarioText &scenarText(int level) const;
    bool setScenarText(int level, ScenarioText text);

private:
    bool setScenarLineView(int level, int line, QByteArrayView text);
    static void trimScenario(ScenarioText &text);

    // kLevelCapacity records, by level index.
    std::vector<LevelContent> mLevels;
    // The blocks that adopted lines lie in; dropped when no level can refer to them any more.
    std::vector<QByteArray> mBlocks;
    QByteArray mNbLevel = "0";
};

} // namespace Vortalis
