/*
 * Carries out the edits of a map as steps of an undo history and announces them. An editing method
 * checks its arguments, gathers what differs from the store, and pushes a DocumentStep; the push
 * runs the step's redo(), which writes the store and then announces the change. The announcements
 * bring mStatus up to date before they emit, so a listener reads a status that matches the store.
 * undo() and redo() first ask the step whether the store is in the state it expects. The current
 * level, the brush and the file name stay outside the history, and replace() starts a new one.
 */
#include "document.h"

#include "document/levelshift.h"
#include "rulecheck.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <utility>

namespace Vortalis {

namespace {

// A step keeps only what it changed, but a deletion keeps its level, scenario included (up to
// some 80 kB): the oldest steps go beyond a thousand, which bounds the history to about
// 100 MB at worst and a few MB for strokes. A duplicate or a paste keeps the levels it brought,
// whose lines it shares with the document's copies for as long as those stay unchanged.
constexpr int kHistoryLimit = 1000;

const QString &refusalText()
{
    static const QString text = QStringLiteral(
            "Cette étape ne peut pas être appliquée à la carte telle qu'elle est : "
            "la carte n'a pas été modifiée.");
    return text;
}

} // namespace

// A step of the history. Before it is undone or redone, Document asks whether the store is
// in the state the step left it in (or found it in), so that a step never half-applies.
class DocumentStep : public QUndoCommand
{
public:
    DocumentStep(Document &document, int kind)
        : QUndoCommand(Document::stepName(kind))
        , mDocument(document)
    { }
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;

protected:
    LevelStore &store() const { return mDocument.mStore; }
    Document &document() const { return mDocument; }
    void announceLevel(int level, Document::LevelParts parts) const
    {
        mDocument.announceLevel(level, parts);
    }
    void announceInsertion(int level) const { mDocument.announceInsertion(level); }
    void announceRemoval(int level) const { mDocument.announceRemoval(level); }
    void announceMove(int from, int to) const { mDocument.announceMove(from, to); }
    void announceReplacement() const { mDocument.announceReplacement(); }
    // Around the announcements of a step over several levels.
    class Batch
    {
    public:
        explicit Batch(Document &document)
            : mDocument(document)
        {
            // A counter and not a flag, so that batches may nest: only the outermost one opens and
            // closes the status batch.
            if (mDocument.mLevelBatch++ == 0)
                mDocument.mStatus->beginBatch();
        }
        ~Batch()
        {
            // The count is back at zero before the signal goes out, so listeners of
            // levelBatchDone() no longer find themselves inside a batch.
            if (--mDocument.mLevelBatch != 0)
                return;
            emit mDocument.levelBatchDone();
            // The views have listed the levels as they are now: the status is told against them.
            mDocument.mStatus->endBatch();
        }
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        Document &mDocument;
    };

private:
    Document &mDocument;
};

namespace {

// Changed cells of one level, each with its code before and after. The writes of one brush stroke
// join into a single step through mergeWith(), so one undo takes back the whole stroke.
class CellsStep : public DocumentStep
{
public:
    struct Change
    {
        qint8 row;
        qint8 column;
        char before;
        char after;
    };

    CellsStep(Document &document, int kind, int level, std::vector<Change> changes, quint64 stroke)
        : DocumentStep(document, kind)
        , mLevel(level)
        , mStroke(stroke)
        , mChanges(std::move(changes))
    { }

    // QUndoStack offers a merge only between steps of the same id other than -1. No other step
    // here has an id, which is what makes the static_cast in mergeWith() valid.
    int id() const override { return 1; }

    // Called once the newer step has run its redo(), so the store already holds its cells: only
    // the two lists are joined. On true the stack drops the newer step.
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const CellsStep *>(other);
        // Stroke 0 means that no stroke is under way, and such steps stay apart even on the same
        // level.
        if (mStroke == 0 || next->mStroke != mStroke || next->mLevel != mLevel)
            return false;
        // A cell already in the list keeps its first `before` and takes the newest `after`: a cell
        // going from a to b and then from b to c ends as a to c, and undo gives a.
        for (const Change &change : next->mChanges) {
            auto same = std::find_if(mChanges.begin(), mChanges.end(), [&](const Change &c) {
                return c.row == change.row && c.column == change.column;
            });
            if (same == mChanges.end())
                mChanges.push_back(change);
            else
                same->after = change.after;
        }
        // A cell painted and then repaired back to what it was is no change of the stroke.
        std::erase_if(mChanges, [](const Change &c) { return c.before == c.after; });
        // With no change left the stack deletes the step, so the history holds no entry that does
        // nothing.
        setObsolete(mChanges.empty());
        return true;
    }

    void redo() override { apply(&Change::after); }
    void undo() override { apply(&Change::before); }
    bool canUndo() const override { return holds(&Change::after); }
    bool canRedo() const override { return holds(&Change::before); }

private:
    // The member pointer picks the side to compare: undo needs every cell to hold its `after`,
    // redo its `before`.
    bool holds(char Change::*code) const
    {
        return std::all_of(mChanges.begin(), mChanges.end(), [&](const Change &c) {
            return store().cell(mLevel, c.row, c.column) == c.*code;
        });
    }
    // Writes all the cells first and announces the level once, so that listeners never read a
    // half-written step.
    void apply(char Change::*code)
    {
        for (const Change &c : mChanges)
            store().setCell(mLevel, c.row, c.column, c.*code);
        announceLevel(mLevel, Document::LevelPart::Cells);
    }

    int mLevel;
    quint64 mStroke;
    std::vector<Change> mChanges;
};

// A byte of a level's record (its decor, its scenario flag): the step holds which field it
// sets and which part of the level that is, so every byte field shares it.
class LevelByteStep : public DocumentStep
{
public:
    LevelByteStep(Document &document, int kind, int level, LevelStore::ByteField field,
                  Document::LevelPart part, quint8 before, quint8 after)
        : DocumentStep(document, kind)
        , mLevel(level)
        , mField(field)
        , mPart(part)
        , mBefore(before)
        , mAfter(after)
    { }

    void redo() override { apply(mAfter); }
    void undo() override { apply(mBefore); }
    bool canUndo() const override { return store().levelByte(mLevel, mField) == mAfter; }
    bool canRedo() const override { return store().levelByte(mLevel, mField) == mBefore; }

private:
    void apply(quint8 value)
    {
        store().setLevelByte(mLevel, mField, value);
        announceLevel(mLevel, mPart);
    }

    int mLevel;
    LevelStore::ByteField mField;
    Document::LevelPart mPart;
    quint8 mBefore;
    quint8 mAfter;
};

// The change of a level's scenario lines. Document::setScenarioLines() lets the store write before
// the step exists, since the store may refuse the lines, and builds the step from the text read
// before and after.
class ScenarioTextStep : public DocumentStep
{
public:
    ScenarioTextStep(Document &document, int level, LevelStore::ScenarioText before,
                     LevelStore::ScenarioText after)
        : DocumentStep(document, Document::ScenarioText)
        , mLevel(level)
        , mBefore(std::move(before))
        , mAfter(std::move(after))
    { }

    void redo() override
    {
        // The first time the lines are in place already.
        if (std::exchange(mInPlace, false))
            announceLevel(mLevel, Document::LevelPart::ScenarioLines);
        else
            apply(mAfter);
    }
    void undo() override { apply(mBefore); }
    // Compared with the text read back from the store, not with the lines the caller gave, so the
    // form the store keeps them in does not matter.
    bool canUndo() const override { return store().scenarText(mLevel) == mAfter; }
    bool canRedo() const override { return store().scenarText(mLevel) == mBefore; }

private:
    void apply(const LevelStore::ScenarioText &text)
    {
        // The buffer is shared with the step, not copied.
        store().setScenarText(mLevel, text);
        announceLevel(mLevel, Document::LevelPart::ScenarioLines);
    }

    int mLevel;
    LevelStore::ScenarioText mBefore;
    LevelStore::ScenarioText mAfter;
    // True until the push has run the first redo(). From then on redo() has to write the lines
    // itself, because an undo has taken them out.
    bool mInPlace = true;
};

// Opens a blank level at an index, or closes it again.
void openLevel(LevelStore &store, int index)
{
    // At the end the level is there already, blank as every level beyond the count.
    if (index < store.levelCount())
        LevelShift::insertBlankLevel(store, index);
    // The count grows by one without a check: insertLevel() and canRedo() have made sure that it
    // is below the capacity.
    store.setLevelCount(store.levelCount() + 1);
}

// When the last level closes, only the count goes down. Later steps are undone before the
// insertion is, so that level is blank again by then, as levels beyond the count must be.
void closeLevel(LevelStore &store, int index)
{
    if (index < store.levelCount() - 1)
        LevelShift::removeLevel(store, index);
    store.setLevelCount(store.levelCount() - 1);
}

// A blank level put in at an index. It needs no content of its own: what was written to the level
// later belongs to later steps, which undo before this one.
class InsertionStep : public DocumentStep
{
public:
    InsertionStep(Document &document, int index, int countBefore)
        : DocumentStep(document, Document::Insertion)
        , mIndex(index)
        , mCountBefore(countBefore)
    { }

    void redo() override
    {
        openLevel(store(), mIndex);
        announceInsertion(mIndex);
    }
    void undo() override
    {
        closeLevel(store(), mIndex);
        announceRemoval(mIndex);
    }
    // Only the number of levels is checked: an insertion into 12 levels can be undone while there
    // are 13.
    bool canUndo() const override { return store().levelCount() == mCountBefore + 1; }
    bool canRedo() const override
    {
        // The capacity is asked for as well, since openLevel() does not check it.
        return store().levelCount() == mCountBefore && mCountBefore < kLevelCapacity;
    }

private:
    int mIndex;
    int mCountBefore;
};

// One level taken out. Between redo() and undo() its content lives in the step, and undo() moves
// it back into the store.
class DeletionStep : public DocumentStep
{
public:
    DeletionStep(Document &document, int index, int countBefore)
        : DocumentStep(document, Document::Deletion)
        , mIndex(index)
        , mCountBefore(countBefore)
    { }

    void redo() override
    {
        // Has to come first: the removal below closes the gap over this index, and the content
        // would be lost.
        mLevel = store().takeLevel(mIndex);
        // The last index is made blank even when the document held all 1000 levels, so that
        // every level beyond the count stays blank.
        LevelShift::removeLevel(store(), mIndex);
        store().setLevelCount(mCountBefore - 1);
        announceRemoval(mIndex);
    }
    // Opens the gap by moving the levels from mIndex up by one. With a capacity of 1000 and index
    // 5, the 994 levels 5 to 998 go to 6 to 999. Index 999 may be overwritten, as the count is one
    // short of what it was and that level is blank. A deletion at the last index has nothing to
    // shift.
    void undo() override
    {
        // The gap is filled at once: no need to blank it first.
        if (mIndex < kLevelCapacity - 1)
            store().moveLevels(mIndex, mIndex + 1, kLevelCapacity - 1 - mIndex);
        // The content is moved and not copied, so mLevel holds nothing of use until redo() takes
        // the level again.
        store().putLevel(mIndex, std::move(mLevel));
        store().setLevelCount(mCountBefore);
        announceInsertion(mIndex);
    }
    bool canUndo() const override { return store().levelCount() == mCountBefore - 1; }
    bool canRedo() const override { return store().levelCount() == mCountBefore; }

private:
    int mIndex;
    int mCountBefore;
    LevelStore::LevelContent mLevel;
};

// Levels that come in together: a duplicate or a paste. The step keeps them for its redo; their
// lines are shared with the store's copies, not copied.
class LevelsInsertionStep : public DocumentStep
{
public:
    LevelsInsertionStep(Document &document, int kind, int index, int countBefore,
                        std::vector<LevelStore::LevelContent> levels)
        : DocumentStep(document, kind)
        , mIndex(index)
        , mCountBefore(countBefore)
        , mLevels(std::move(levels))
    { }

    void redo() override
    {
        const Batch batch(document());
        const int count = int(mLevels.size());
        LevelShift::insertLevels(store(), mIndex, mLevels);
        store().setLevelCount(mCountBefore + count);
        // The store already holds all the new levels. Told in ascending order, each index is the
        // level's final place, and a listener that inserts one entry at a time arrives at the same
        // order.
        for (int k = 0; k < count; ++k)
            announceInsertion(mIndex + k);
    }
    void undo() override
    {
        const Batch batch(document());
        const int count = int(mLevels.size());
        LevelShift::removeLevels(store(), mIndex, count);
        store().setLevelCount(mCountBefore);
        // From the last to the first, so that a removal does not renumber the levels still to be
        // told.
        for (int k = count - 1; k >= 0; --k)
            announceRemoval(mIndex + k);
    }
    bool canUndo() const override
    {
        return store().levelCount() == mCountBefore + int(mLevels.size());
    }
    bool canRedo() const override
    {
        // The levels that come in must fit in the room left: with 998 of 1000 in use, two levels
        // pass and three do not.
        return store().levelCount() == mCountBefore
                && int(mLevels.size()) <= kLevelCapacity - mCountBefore;
    }

private:
    int mIndex;
    int mCountBefore;
    std::vector<LevelStore::LevelContent> mLevels;
};

// Moves rows, decor, flag and the lines themselves: a move copies no scenario text, so it
// costs what shifting the levels between costs, whatever the levels hold.
class MoveStep : public DocumentStep
{
public:
    MoveStep(Document &document, int from, int to, int count)
        : DocumentStep(document, Document::Move)
        , mFrom(from)
        , mTo(to)
        , mCount(count)
    { }

    // Undo is the same move with the ends exchanged: a level moved from 2 to 7 goes back from 7 to
    // 2.
    void redo() override { apply(mFrom, mTo); }
    void undo() override { apply(mTo, mFrom); }
    // A move leaves the number of levels as it was, so both directions ask for the same count.
    bool canUndo() const override { return store().levelCount() == mCount; }
    bool canRedo() const override { return store().levelCount() == mCount; }

private:
    void apply(int from, int to)
    {
        LevelShift::moveLevel(store(), from, to);
        // The current level follows its content to the new index. This comes before the
        // announcement, so currentLevelChanged() may reach listeners ahead of levelMoved().
        document().setCurrentLevel(LevelShift::movedIndex(store().CurLevel, from, to));
        announceMove(from, to);
    }

    int mFrom;
    int mTo;
    int mCount;
};

// Levels chosen anywhere leave together: their contents stay with the step.
class LevelSetRemovalStep : public DocumentStep
{
public:
    LevelSetRemovalStep(Document &document, std::vector<int> levels, int countBefore)
        : DocumentStep(document, Document::Deletion)
        , mLevels(std::move(levels))
        , mCountBefore(countBefore)
    {
        // Replaces the one-level name that the base class has set, now that the number of levels
        // is known.
        setText(Document::stepName(Document::Deletion, int(mLevels.size())));
    }

    void redo() override
    {
        const Batch batch(document());
        // The contents come back from the store and are handed to insertLevelSet() together with
        // the same mLevels on undo, so that list must not change between the two.
        mContents = LevelShift::removeLevelSet(store(), mLevels);
        store().setLevelCount(mCountBefore - int(mLevels.size()));
        // From the last one, so that each index still names the level it did.
        for (auto level = mLevels.rbegin(); level != mLevels.rend(); ++level)
            announceRemoval(*level);
    }
    void undo() override
    {
        const Batch batch(document());
        LevelShift::insertLevelSet(store(), mLevels, std::move(mContents));
        // A vector that was moved from is valid but its content is unspecified; clearing makes
        // sure that it is empty.
        mContents.clear();
        store().setLevelCount(mCountBefore);
        // Ascending, the reverse of redo(): once the lower levels are back, each index is the
        // place the level had before the deletion.
        for (const int level : mLevels)
            announceInsertion(level);
    }
    bool canUndo() const override
    {
        return store().levelCount() == mCountBefore - int(mLevels.size());
    }
    bool canRedo() const override { return store().levelCount() == mCountBefore; }

private:
    std::vector<int> mLevels; // ascending
    int mCountBefore;
    std::vector<LevelStore::LevelContent> mContents;
};

// Levels chosen anywhere close up at a place. The store moves them in one pass; whoever shows
// the levels is told of the single moves that give the same order.
class LevelSetMoveStep : public DocumentStep
{
public:
    // `to` is the index the first of the levels has in the final order, when the chosen ones have
    // been taken out and put back side by side.
    LevelSetMoveStep(Document &document, std::vector<int> levels, int to, int count)
        : DocumentStep(document, Document::Move)
        , mLevels(std::move(levels))
        , mTo(to)
        , mCount(count)
    {
        setText(Document::stepName(Document::Move, int(mLevels.size())));
    }

    void redo() override
    {
        const Batch batch(document());
        LevelShift::moveLevelSet(store(), mLevels, mTo);
        // The store is in its final order already; these single moves only bring the current level
        // and the listeners to the same result.
        for (const auto &[from, to] : LevelShift::levelSetMoves(mLevels, mTo))
            follow(from, to);
    }
    void undo() override
    {
        const Batch batch(document());
        const int moved = int(mLevels.size());
        // The run that starts at mTo is taken out first, then its levels go back to their old
        // indexes. Levels 1 and 4 of a b c d e f moved to 2 give a c b e d f; taking two out at 2
        // leaves a c d f, and putting them back at 1 and 4 restores the order.
        LevelShift::insertLevelSet(store(), mLevels, LevelShift::removeLevels(store(), mTo, moved));
        const auto moves = LevelShift::levelSetMoves(mLevels, mTo);
        // The last move is reversed first, each with its ends exchanged, as the indexes of a move
        // hold only after the moves before it.
        for (auto move = moves.rbegin(); move != moves.rend(); ++move)
            follow(move->second, move->first);
    }
    bool canUndo() const override { return store().levelCount() == mCount; }
    bool canRedo() const override { return store().levelCount() == mCount; }

private:
    // Follows the current level through one move at a time: each call starts from the index the
    // one before has left.
    void follow(int from, int to)
    {
        document().setCurrentLevel(LevelShift::movedIndex(store().CurLevel, from, to));
        announceMove(from, to);
    }

    std::vector<int> mLevels; // ascending
    int mTo;
    int mCount;
};

// A byte field of several levels (their decor, their scenario flag) set to one value.
class LevelBytesStep : public DocumentStep
{
public:
    // A level and the value it had, so that undo gives each level its own value back although redo
    // sets them all alike.
    struct Before
    {
        int level;
        quint8 value;
    };

    LevelBytesStep(Document &document, int kind, LevelStore::ByteField field,
                   Document::LevelPart part, std::vector<Before> before, quint8 after)
        : DocumentStep(document, kind)
        , mField(field)
        , mPart(part)
        , mBefore(std::move(before))
        , mAfter(after)
    {
        setText(Document::stepName(kind, int(mBefore.size())));
    }

    void redo() override
    {
        for (const Before &b : mBefore)
            apply(b.level, mAfter);
    }
    void undo() override
    {
        for (const Before &b : mBefore)
            apply(b.level, b.value);
    }
    // All the levels must match before any is written; one that differs refuses the whole step.
    bool canUndo() const override
    {
        return std::all_of(mBefore.begin(), mBefore.end(), [&](const Before &b) {
            return store().levelByte(b.level, mField) == mAfter;
        });
    }
    bool canRedo() const override
    {
        return std::all_of(mBefore.begin(), mBefore.end(), [&](const Before &b) {
            return store().levelByte(b.level, mField) == b.value;
        });
    }

private:
    void apply(int level, quint8 value)
    {
        store().setLevelByte(level, mField, value);
        announceLevel(level, mPart);
    }

    LevelStore::ByteField mField;
    Document::LevelPart mPart;
    std::vector<Before> mBefore;
    quint8 mAfter;
};

// One code replaced by another in cells of several levels. Each level keeps only the places
// of its cells, two bytes a cell; the level whose outer wall was repaired with it keeps its
// changes as a stroke does, since the repair may write other codes.
class ReplacementStep : public DocumentStep
{
public:
    struct LevelCells
    {
        int level;
        std::vector<quint16> cells; // row * 32 + column
    };
    using Change = CellsStep::Change;

    // repairLevel is -1 when no wall is repaired. The repair list is then empty and the index is
    // never used.
    ReplacementStep(Document &document, char from, char to, std::vector<LevelCells> levels,
                    int repairLevel, std::vector<Change> repair)
        : DocumentStep(document, Document::Replacement)
        , mFrom(from)
        , mTo(to)
        , mLevels(std::move(levels))
        , mRepairLevel(repairLevel)
        , mRepair(std::move(repair))
    { }

    void redo() override { apply(true); }
    void undo() override { apply(false); }
    bool canUndo() const override { return holds(true); }
    bool canRedo() const override { return holds(false); }

private:
    // Checks the places written by this step and no others: `done` asks for the state after the
    // replacement, otherwise for the one before it.
    bool holds(bool done) const
    {
        const char code = done ? mTo : mFrom;
        for (const LevelCells &level : mLevels) {
            const QByteArrayView cells = store().levelCells(level.level);
            for (const quint16 cell : level.cells) {
                // The size is compared first, so a level whose view is shorter than expected
                // refuses the step instead of being read past its end.
                if (cells.size() <= cell || cells[cell] != code)
                    return false;
            }
        }
        return std::all_of(mRepair.begin(), mRepair.end(), [&](const Change &c) {
            return store().cell(mRepairLevel, c.row, c.column) == (done ? c.after : c.before);
        });
    }
    // Serves both directions. The repaired level is slipped in by its number: with levels 2, 5 and
    // 9 and a repair on 6, the announcements run 2, 5, 6, 9.
    void apply(bool done)
    {
        const Batch batch(document());
        const char code = done ? mTo : mFrom;
        size_t next = 0;
        // In the order of the levels, the repaired one among them, each told of once.
        const auto applyRepair = [&] {
            for (const Change &c : mRepair)
                store().setCell(mRepairLevel, c.row, c.column, done ? c.after : c.before);
            announceLevel(mRepairLevel, Document::LevelPart::Cells);
        };
        // With nothing to repair this is true from the start, so the loop and the check after it
        // skip a level that may be -1.
        bool repairDone = mRepair.empty();
        for (; next < mLevels.size(); ++next) {
            const LevelCells &level = mLevels[next];
            if (!repairDone && mRepairLevel < level.level) {
                applyRepair();
                repairDone = true;
            }
            // The place splits into row and column: with 32 columns, cell 70 is row 2, column 6.
            for (const quint16 cell : level.cells)
                store().setCell(level.level, cell / kColumnCount, cell % kColumnCount, code);
            announceLevel(level.level, Document::LevelPart::Cells);
        }
        // Reached when the repaired level comes after all the others, or is the only one.
        if (!repairDone)
            applyRepair();
    }

    char mFrom;
    char mTo;
    std::vector<LevelCells> mLevels; // ascending, the repaired level not among them
    int mRepairLevel;
    std::vector<Change> mRepair;
};

// The whole document for another: the map read again from its file. It holds the levels it
// does not show, so undo and redo are each an exchange.
class ReloadStep : public DocumentStep
{
public:
    // `levels` has been moved from by the time the counts are read, so the count after comes from
    // mOther. This relies on mOther being declared before mCountAfter, as members are initialised
    // in the order of their declaration.
    ReloadStep(Document &document, LevelStore &&levels)
        : DocumentStep(document, Document::Reload)
        , mOther(std::move(levels))
        , mCountBefore(store().levelCount())
        , mCountAfter(mOther.levelCount())
    { }

    void redo() override { exchange(); }
    void undo() override { exchange(); }
    bool canUndo() const override { return store().levelCount() == mCountAfter; }
    bool canRedo() const override { return store().levelCount() == mCountBefore; }

private:
    void exchange()
    {
        // After redo() mOther holds the levels from before the reload, after undo() those read
        // from the file; calling it twice restores the start.
        store().swapLevels(mOther);
        announceReplacement();
    }

    LevelStore mOther;
    int mCountBefore;
    int mCountAfter;
};

} // namespace

Document::Document(QObject *parent)
    : QObject(parent)
    , mStatus(new LevelStatus(mStore, this))
    , mUndoStack(new QUndoStack(this))
{
    // QUndoStack accepts a limit only while it is empty, so this stays in the constructor.
    mUndoStack->setUndoLimit(kHistoryLimit);
    // An undo back to the saved state makes the stack clean again, and the modified mark then goes
    // off without a save.
    connect(mUndoStack, &QUndoStack::cleanChanged, this, &Document::updateModified);
}

// The status is refreshed only for parts the rules read, and before the signal, so that a slot of
// levelChanged() finds the new status. Changes of the scenario leave it alone.
void Document::announceLevel(int level, LevelParts parts)
{
    // The rules look at the cells, and at the decor for where fire is allowed.
    if (parts & (LevelPart::Cells | LevelPart::Decor))
        mStatus->levelCellsChanged(level);
    emit levelChanged(level, parts);
}

// The status is renumbered first: a slot that asks for a level's status must find it under the new
// index. The removal and the move below keep the same order.
void Document::announceInsertion(int level)
{
    mStatus->levelInserted(level);
    emit levelInserted(level);
}

void Document::announceRemoval(int level)
{
    mStatus->levelRemoved(level);
    emit levelRemoved(level);
}

void Document::announceMove(int from, int to)
{
    mStatus->levelMoved(from, to);
    emit levelMoved(from, to);
}

void Document::announceReplacement()
{
    // Text taken from the levels before belongs to them.
    ++mGeneration;
    mStatus->documentReplaced();
    emit documentReplaced();
}

void Document::setCurrentLevel(int level)
{
    // Bounded by the capacity and not by the number of levels, so the current level may lie beyond
    // the last one. The greatest index, 999, fits in 16 bits.
    const qint16 value = qint16(std::clamp(level, 0, kLevelCapacity - 1));
    if (mStore.CurLevel == value)
        return;
    mStore.CurLevel = value;
    emit currentLevelChanged(value);
}

void Document::setBrush(char code)
{
    if (mStore.Brush == code)
        return;
    mStore.Brush = code;
    emit brushChanged();
}

void Document::setBrushDensity(int density)
{
    // Out of range values go to the nearest end: 0 becomes 1 and 12 becomes 8.
    const quint8 value = quint8(std::clamp(density, 1, 8));
    if (mStore.BrushDensity == value)
        return;
    mStore.BrushDensity = value;
    emit brushChanged();
}

// The undo stack is a child object, deleted by the QObject base after the document's own members
// are gone. A destructor of a step must therefore not touch the store or the document.
Document::~Document() = default;

QString Document::stepName(int kind)
{
    switch (kind) {
    case Painting:
        return QStringLiteral("peinture");
    case WallRepair:
        return QStringLiteral("réparation du mur");
    case Decor:
        return QStringLiteral("décor");
    case ScenarioOn:
        return QStringLiteral("ajout du scénario");
    case ScenarioOff:
        return QStringLiteral("retrait du scénario");
    case ScenarioText:
        return QStringLiteral("texte du scénario");
    case Insertion:
        return QStringLiteral("ajout d'un niveau");
    case Deletion:
        return QStringLiteral("suppression d'un niveau");
    case Duplication:
        return QStringLiteral("duplication");
    case Move:
        return QStringLiteral("déplacement du niveau");
    case Pasting:
        return QStringLiteral("collage de niveaux");
    case CellMove:
        return QStringLiteral("déplacement");
    case Cut:
        return QStringLiteral("couper");
    case CellPaste:
        return QStringLiteral("coller");
    case Erase:
        return QStringLiteral("effacer");
    case Replacement:
        return QStringLiteral("remplacement");
    case Reload:
        return QStringLiteral("rechargement");
    case Flip:
        return QStringLiteral("retournement");
    case Rotation:
        return QStringLiteral("rotation");
    default:
        return QString();
    }
}

QString Document::stepName(int kind, int levels)
{
    // One level or fewer takes the singular name, and so does a kind without a plural below. Three
    // levels with Deletion give "suppression de 3 niveaux".
    if (levels <= 1)
        return stepName(kind);
    const char *text = nullptr;
    switch (kind) {
    case Deletion:
        text = "suppression de %1 niveaux";
        break;
    case Duplication:
        text = "duplication de %1 niveaux";
        break;
    case Move:
        text = "déplacement de %1 niveaux";
        break;
    case Decor:
        text = "décor de %1 niveaux";
        break;
    case ScenarioOn:
        text = "ajout du scénario de %1 niveaux";
        break;
    case ScenarioOff:
        text = "retrait du scénario de %1 niveaux";
        break;
    default:
        return stepName(kind);
    }
    return QString::fromUtf8(text).arg(levels);
}

QString Document::levelPlace(int level)
{
    // Levels are counted from 0 in the code and from 1 for the user: index 0 is "niveau 1".
    return QStringLiteral("niveau %1").arg(level + 1);
}

QString Document::stepCaption(const QString &name, const QString &place)
{
    return name + QStringLiteral(" (") + place + QLatin1Char(')');
}

// Takes ownership of the step and runs its redo() at once. The step may be merged into the one
// before and deleted, so a caller must not use the pointer afterwards. The text is set first
// because the stack announces it during the push.
void Document::push(QUndoCommand *step, const QString &place)
{
    // The Edition menu names the level a step changes: the one on show may be another.
    step->setText(stepCaption(step->text(), place));
    mUndoStack->push(step);
}

// The common way for cell edits to reach the history. Writes outside the grid are skipped,
// repeated ones joined, and those that change nothing dropped, so that the step holds real changes
// only.
void Document::writeCells(int level, const std::vector<CellWrite> &writes, const QString &stepName)
{
    if (!LevelStore::isLevelIndex(level))
        return;
    // Where each cell's change lies in the list, so that a cell written twice changes once.
    std::array<qint16, kRowCount * kColumnCount> slot;
    // -1 stands for a cell not yet in the list; an index of the list always fits, as there is at
    // most one entry per cell.
    slot.fill(-1);
    std::vector<CellsStep::Change> changes;
    for (const CellWrite &write : writes) {
        if (!LevelStore::isCell(write.row, write.column))
            continue;
        const int cell = write.row * kColumnCount + write.column;
        // The last write wins, while `before` stays the code read from the store. Without this, an
        // undo of two entries for one cell could leave the code between them.
        if (slot[size_t(cell)] >= 0) {
            changes[size_t(slot[size_t(cell)])].after = write.code;
            continue;
        }
        const char before = mStore.cell(level, write.row, write.column);
        slot[size_t(cell)] = qint16(changes.size());
        changes.push_back({write.row, write.column, before, write.code});
    }
    // Done after all the writes, because a cell written twice may end on the code it had.
    std::erase_if(changes, [](const CellsStep::Change &c) { return c.before == c.after; });
    // No step at all: the history, its redo part and the modified state stay as they are.
    if (changes.empty())
        return;
    auto *step = new CellsStep(*this, Painting, level, std::move(changes), mStroke);
    // Replaces the name given by Painting, the kind used for all steps made here. When the step
    // merges into an earlier one of its stroke, the earlier text stays.
    step->setText(stepName);
    push(step, levelPlace(level));
}

quint64 Document::beginStroke()
{
    // A new number for each stroke, so that two strokes on the same level do not merge although
    // one follows the other directly.
    mStroke = ++mStrokeSerial;
    return mStroke;
}

void Document::resumeStroke(quint64 stroke)
{
    // With a number from beginStroke(), later writes join that stroke again, provided its step is
    // still the last one of the history.
    mStroke = stroke;
}

void Document::endStroke()
{
    mStroke = 0;
}

// Compares each cell with what the rules would put there and writes only the differences, all in
// one step; a wall in order gives no step.
void Document::repairOuterWall(int level)
{
    if (!LevelStore::isLevelIndex(level))
        return;
    std::vector<CellWrite> writes;
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            const char code = mStore.cell(level, row, column);
            const char repaired = RuleCheck::repairedCode(row, column, code);
            if (repaired != code)
                writes.push_back({qint8(row), qint8(column), repaired});
        }
    }
    writeCells(level, writes, stepName(WallRepair));
}

namespace {

const QRect &grid()
{
    static const QRect rect(0, 0, kColumnCount, kRowCount);
    return rect;
}

// The writes that put a block with its top-left cell at `topLeft`, cut to the grid.
void appendBlock(std::vector<CellWrite> &writes, const CellBlock &block, QPoint topLeft)
{
    // QRect's right() and bottom() are the last cells inside, hence the `<=` below. A block wholly
    // outside gives a null rectangle with right and bottom at -1, and the loops do not run.
    const QRect placed = QRect(topLeft, QSize(block.width(), block.height())).intersected(grid());
    // The block is read relative to its uncut corner: with topLeft at column -2, row -1, grid cell
    // (0, 0) takes row 1, column 2 of the block.
    for (int row = placed.top(); row <= placed.bottom(); ++row) {
        for (int column = placed.left(); column <= placed.right(); ++column)
            writes.push_back({qint8(row), qint8(column),
                              block.cell(row - topLeft.y(), column - topLeft.x())});
    }
}

// Past a grid's width or height a block lies wholly outside, however far: bounding the shift
// keeps the arithmetic clear of overflow.
QPoint boundedShift(QPoint shift)
{
    // An offset of 100000 columns becomes 32, which already puts any block of the grid past its
    // edge.
    return QPoint(qBound(-kColumnCount, shift.x(), kColumnCount),
                  qBound(-kRowCount, shift.y(), kRowCount));
}

void appendFloor(std::vector<CellWrite> &writes, const QRect &cells)
{
    for (int row = cells.top(); row <= cells.bottom(); ++row) {
        for (int column = cells.left(); column <= cells.right(); ++column)
            writes.push_back({qint8(row), qint8(column), ' '});
    }
}

} // namespace

// Moves a rectangle of cells within a level and returns where it landed, cut to the grid. Cells
// pushed over the edge are lost, and an empty rectangle comes back when none stays inside or the
// input is refused.
QRect Document::moveCells(int level, QRect cells, QPoint offset)
{
    // The corners may come in any order; the width of this cut rectangle is also the row length of
    // the block copied below.
    const QRect from = cells.normalized().intersected(grid());
    if (!LevelStore::isLevelIndex(level) || from.isEmpty())
        return {};
    offset = boundedShift(offset);
    const CellBlock block = CellBlock::fromLevel(mStore, level, from);
    // A null rectangle when the block leaves the grid entirely: uniting it with `from` gives
    // `from`, nothing lands, and the old place just becomes floor.
    const QRect to = from.translated(offset).intersected(grid());
    // One write per cell, so that a move over itself does not write its cells twice: where
    // the block lands it covers what lies there, floor included; the rest of where it was
    // becomes floor.
    const QRect reach = from.united(to);
    const char *codes = block.cells().constData();
    std::vector<CellWrite> writes;
    writes.reserve(size_t(reach.width() * reach.height()));
    for (int row = reach.top(); row <= reach.bottom(); ++row) {
        const bool landsHere = row >= to.top() && row <= to.bottom();
        const bool leftHere = row >= from.top() && row <= from.bottom();
        for (int column = reach.left(); column <= reach.right(); ++column) {
            if (landsHere && column >= to.left() && column <= to.right()) {
                // Steps back from the landing cell to its source. With `from` at column 4, row 3
                // and 5 wide, and an offset of 2 columns and 1 row, the cell at row 5, column 8
                // takes code (5 - 1 - 3) * 5 + (8 - 2 - 4) = 7.
                const int source = (row - offset.y() - from.top()) * from.width()
                        + (column - offset.x() - from.left());
                writes.push_back({qint8(row), qint8(column), codes[source]});
            } else if (leftHere && column >= from.left() && column <= from.right()) {
                // The united rectangle also spans cells that belong to neither place, as in a
                // diagonal move; they match no branch and get no write.
                writes.push_back({qint8(row), qint8(column), ' '});
            }
        }
    }
    writeCells(level, writes, stepName(CellMove));
    return to;
}

// Fills the rectangle with floor. The kind only names the step, so that the same change can be
// listed as a cut or as an erasure.
void Document::clearCells(int level, QRect cells, StepKind kind)
{
    const QRect part = cells.normalized().intersected(grid());
    if (!LevelStore::isLevelIndex(level) || part.isEmpty())
        return;
    std::vector<CellWrite> writes;
    writes.reserve(size_t(part.width() * part.height()));
    appendFloor(writes, part);
    writeCells(level, writes, stepName(kind));
}

QRect Document::pasteCells(int level, QPoint topLeft, const CellBlock &block)
{
    if (!LevelStore::isLevelIndex(level) || block.isEmpty())
        return {};
    // At the bound of -32 a block 32 columns wide covers columns -32 to -1, so the bound never
    // brings an outside block into view.
    topLeft = boundedShift(topLeft);
    std::vector<CellWrite> writes;
    writes.reserve(size_t(block.cells().size()));
    appendBlock(writes, block, topLeft);
    writeCells(level, writes, stepName(CellPaste));
    // The place covered, even when the cells there held the same codes already and no step was
    // made.
    return QRect(topLeft, QSize(block.width(), block.height())).intersected(grid());
}

QRect Document::replaceCells(int level, QRect cells, const CellBlock &block, StepKind kind)
{
    const QRect from = cells.normalized().intersected(grid());
    if (!LevelStore::isLevelIndex(level) || from.isEmpty() || block.isEmpty())
        return {};
    // The block keeps the top-left corner of the cells it replaces. A 4 x 2 area replaced by a 2 x
    // 4 block leaves its two right columns as floor and covers two more rows below.
    const QRect to
            = QRect(from.topLeft(), QSize(block.width(), block.height())).intersected(grid());
    std::vector<CellWrite> writes;
    writes.reserve(size_t(from.united(to).width() * from.united(to).height()));
    // The floor first: where the block lands, its own write comes later and wins.
    appendFloor(writes, from);
    appendBlock(writes, block, from.topLeft());
    writeCells(level, writes, stepName(kind));
    return to;
}

void Document::setLevelByte(int level, LevelStore::ByteField field, LevelPart part, int value,
                            StepKind kind)
{
    // An equal value makes no step, and the range check keeps the narrowing to one byte below from
    // changing the value.
    if (!LevelStore::isLevelIndex(level) || value < 0 || value > 255
        || mStore.levelByte(level, field) == value)
        return;
    push(new LevelByteStep(*this, kind, level, field, part, mStore.levelByte(level, field),
                           quint8(value)),
         levelPlace(level));
}

void Document::setDecor(int level, int decor)
{
    setLevelByte(level, &LevelStore::LevelContent::decor, LevelPart::Decor, decor, Decor);
}

void Document::setScenarioFlag(int level, bool on)
{
    setLevelByte(level, &LevelStore::LevelContent::scenar, LevelPart::ScenarioFlag, on ? 1 : 0,
                 on ? ScenarioOn : ScenarioOff);
}

void Document::setScenarioLines(int level, std::vector<QByteArray> lines)
{
    if (!LevelStore::isLevelIndex(level))
        return;
    // The page stores its text at every node click: most often the lines the level holds.
    const size_t given = std::min(lines.size(), size_t(kScenarioLineCount));
    const size_t extent = size_t(mStore.scenarLineExtent(level));
    // Compares up to the longer of the two texts, with a missing line taken as empty: three lines
    // given against five held are the same only if the first three match and the last two are
    // empty.
    bool same = true;
    for (size_t line = 0; same && line < std::max(given, extent); ++line) {
        const QByteArrayView text = line < given ? QByteArrayView(lines[line]) : QByteArrayView();
        same = text == mStore.scenarLineView(level, int(line));
    }
    if (same)
        return;
    // Taken before the store writes, or the step would have no old text to go back to.
    LevelStore::ScenarioText before = mStore.scenarText(level);
    // When the store refuses the lines no step is pushed, so the history holds only texts that the
    // store has accepted.
    if (!mStore.setScenarLines(level, std::move(lines)))
        return;
    push(new ScenarioTextStep(*this, level, std::move(before), mStore.scenarText(level)),
         levelPlace(level));
}

// Puts a blank level before `index`; an index equal to the count appends one. False without any
// change when the map is full or the index is out of range.
bool Document::insertLevel(int index)
{
    const int count = mStore.levelCount();
    if (count >= kLevelCapacity || index < 0 || index > count)
        return false;
    push(new InsertionStep(*this, index, count), levelPlace(index));
    return true;
}

bool Document::removeLevel(int index)
{
    // There is no lower limit on the count: the only level of a map can be removed too.
    const int count = mStore.levelCount();
    if (index < 0 || index >= count)
        return false;
    push(new DeletionStep(*this, index, count), levelPlace(index));
    return true;
}

bool Document::duplicateLevel(int index)
{
    const int count = mStore.levelCount();
    if (index < 0 || index >= count || count >= kLevelCapacity)
        return false;
    std::vector<LevelStore::LevelContent> copy;
    copy.push_back(mStore.levelContent(index));
    // The copy goes right after its original, while the caption names the original.
    push(new LevelsInsertionStep(*this, Duplication, index + 1, count, std::move(copy)),
         levelPlace(index));
    return true;
}

bool Document::moveLevel(int from, int to)
{
    const int count = mStore.levelCount();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return false;
    // The caption counts from 1: a move from 0 to 2 reads "1 → 3".
    push(new MoveStep(*this, from, to, count),
         QStringLiteral("%1 \u2192 %2").arg(from + 1).arg(to + 1));
    return true;
}

// All or nothing: when the levels do not all fit in the room left, none is put in.
bool Document::insertLevels(int index, std::vector<LevelStore::LevelContent> levels)
{
    const int count = mStore.levelCount();
    if (levels.empty() || index < 0 || index > count
        || levels.size() > size_t(kLevelCapacity - count))
        return false;
    // Read before the list is moved into the step. Three levels at index 4 give "niveaux 5 à 7".
    const int added = int(levels.size());
    push(new LevelsInsertionStep(*this, Pasting, index, count, std::move(levels)),
         added == 1 ? levelPlace(index)
                    : QStringLiteral("niveaux %1 à %2").arg(index + 1).arg(index + added));
    return true;
}

// Puts a list of levels in ascending order without repeats, the form the steps over several levels
// need. One index outside the document refuses the whole list, and the empty result stands for
// both a refusal and an empty list.
std::vector<int> Document::documentLevels(std::vector<int> levels) const
{
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    // The list is sorted, so checking its two ends covers all that lies between.
    if (levels.empty() || levels.front() < 0 || levels.back() >= mStore.levelCount())
        return {};
    return levels;
}

bool Document::removeLevels(std::vector<int> levels)
{
    levels = documentLevels(std::move(levels));
    if (levels.empty())
        return false;
    // One level goes through the single-level step, whose caption names it.
    if (levels.size() == 1)
        return removeLevel(levels.front());
    mUndoStack->push(new LevelSetRemovalStep(*this, std::move(levels), mStore.levelCount()));
    return true;
}

bool Document::duplicateLevels(std::vector<int> levels)
{
    levels = documentLevels(std::move(levels));
    const int count = mStore.levelCount();
    if (levels.empty() || levels.size() > size_t(kLevelCapacity - count))
        return false;
    if (levels.size() == 1)
        return duplicateLevel(levels.front());
    std::vector<LevelStore::LevelContent> copies;
    copies.reserve(levels.size());
    for (const int level : levels)
        copies.push_back(mStore.levelContent(level));
    // The copies follow the last of the chosen levels, side by side: copies of levels 1 and 4
    // become levels 5 and 6.
    auto *step = new LevelsInsertionStep(*this, Duplication, levels.back() + 1, count,
                                         std::move(copies));
    step->setText(stepName(Duplication, int(levels.size())));
    mUndoStack->push(step);
    return true;
}

bool Document::moveLevels(std::vector<int> levels, int to)
{
    levels = documentLevels(std::move(levels));
    const int count = mStore.levelCount();
    const int moving = int(levels.size());
    // `to` counts in the final order, where the moved levels stand together: with 10 levels and 3
    // moving, 7 is the last place that leaves room for all.
    if (levels.empty() || to < 0 || to > count - moving)
        return false;
    if (moving == 1)
        return moveLevel(levels.front(), to);
    // The levels already stand in that order, so there is nothing to push.
    if (LevelShift::levelSetMoves(levels, to).empty())
        return false;
    mUndoStack->push(new LevelSetMoveStep(*this, std::move(levels), to, count));
    return true;
}

bool Document::setLevelBytes(std::vector<int> levels, LevelStore::ByteField field, LevelPart part,
                             int value, StepKind kind)
{
    levels = documentLevels(std::move(levels));
    if (levels.empty() || value < 0 || value > 255)
        return false;
    // Only the levels with another value go into the step, so its caption counts real changes and
    // its undo leaves the others alone.
    std::vector<LevelBytesStep::Before> before;
    for (const int level : levels) {
        if (mStore.levelByte(level, field) != value)
            before.push_back({level, mStore.levelByte(level, field)});
    }
    // False here means that every level has the value already, not only that the input was
    // refused.
    if (before.empty())
        return false;
    // One level changing is the one-level step, named after its level.
    if (before.size() == 1) {
        setLevelByte(before.front().level, field, part, value, kind);
        return true;
    }
    mUndoStack->push(
            new LevelBytesStep(*this, kind, field, part, std::move(before), quint8(value)));
    return true;
}

bool Document::setDecor(std::vector<int> levels, int decor)
{
    return setLevelBytes(std::move(levels), &LevelStore::LevelContent::decor, LevelPart::Decor,
                         decor, Decor);
}

bool Document::setScenarioFlag(std::vector<int> levels, bool on)
{
    return setLevelBytes(std::move(levels), &LevelStore::LevelContent::scenar,
                         LevelPart::ScenarioFlag, on ? 1 : 0, on ? ScenarioOn : ScenarioOff);
}

CodeReplace::Count Document::replaceCode(char from, char to, std::vector<int> levels,
                                         int repairLevel)
{
    levels = documentLevels(std::move(levels));
    std::vector<std::pair<int, CellSet>> where;
    where.reserve(levels.size());
    // The whole grid as a set, so that both forms of replaceCode() can share pushReplacement().
    // The list keeps the ascending order from documentLevels(), which the step relies on.
    const CellSet all = CellSet::fromRect(QRect(0, 0, kColumnCount, kRowCount));
    for (const int level : levels)
        where.emplace_back(level, all);
    return pushReplacement(from, to, where, repairLevel);
}

CodeReplace::Count Document::replaceCode(char from, char to, int level, const CellSet &cells,
                                         bool repair)
{
    if (documentLevels({level}).empty())
        return {};
    // -1 matches no level and so turns the repair off.
    return pushReplacement(from, to, {{level, cells}}, repair ? level : -1);
}

// Finds the cells that hold `from`, records them by level, and pushes one step for all. The level
// to repair is worked out in advance here, so that the step only writes known codes.
CodeReplace::Count Document::pushReplacement(char from, char to,
                                             const std::vector<std::pair<int, CellSet>> &where,
                                             int repairLevel)
{
    if (from == to)
        return {};
    CodeReplace::Count count;
    std::vector<ReplacementStep::LevelCells> levels;
    std::vector<ReplacementStep::Change> repair;
    for (const auto &[level, cells] : where) {
        // A view into the store and not a copy; nothing below writes to the store until the step
        // is pushed.
        const QByteArrayView codes = mStore.levelCells(level);
        ReplacementStep::LevelCells found{level, {}};
        for (qsizetype cell = 0; cell < codes.size(); ++cell) {
            if (codes[cell] == from
                && cells.contains(int(cell / kColumnCount), int(cell % kColumnCount)))
                found.cells.push_back(quint16(cell));
        }
        // A level without the code is not counted, and is not repaired either when it is the one
        // named for repair.
        if (found.cells.empty())
            continue;
        count.cells += int(found.cells.size());
        ++count.levels;
        // The repaired level stays out of `levels`, as the repair may give its cells codes other
        // than `to`; it goes into the list of changes instead.
        if (level != repairLevel) {
            levels.push_back(std::move(found));
            continue;
        }
        // The repaired level's cells as the replace and then the repair leave them.
        std::array<char, kRowCount * kColumnCount> after;
        // Replacement and repair are worked out on this copy, with the store untouched, so that
        // each change pairs the code held now with the final one.
        std::copy(codes.begin(), codes.end(), after.begin());
        for (const quint16 cell : found.cells)
            after[cell] = to;
        for (int row = 0; row < kRowCount; ++row) {
            for (int column = 0; column < kColumnCount; ++column) {
                char &code = after[size_t(row * kColumnCount + column)];
                code = RuleCheck::repairedCode(row, column, code);
                const char before = codes[row * kColumnCount + column];
                // A cell that the repair puts back to its present code is left out of the changes,
                // though it was counted as found.
                if (code != before)
                    repair.push_back({qint8(row), qint8(column), before, code});
            }
        }
    }
    if (count.cells == 0)
        return count;
    auto *step = new ReplacementStep(*this, from, to, std::move(levels), repairLevel,
                                     std::move(repair));
    // Both names go in through one arg() call, so the text of the first is not searched for the
    // place of the second.
    step->setText(
            QStringLiteral("remplacement de %1 par %2, %3 %4")
                    .arg(CodeReplace::codeName(from), CodeReplace::codeName(to))
                    .arg(count.cells)
                    .arg(count.cells == 1 ? QStringLiteral("case") : QStringLiteral("cases")));
    mUndoStack->push(step);
    return count;
}

// Exchanges the whole map without a step: the history is emptied and the document counts as
// unmodified. reload() is the form that can be undone.
void Document::replace(LevelStore &&levels)
{
    // Ends the stroke under way, so that later writes do not carry its number into the new map.
    endStroke();
    mStore.swapLevels(levels);
    // The steps describe the old levels and could not be applied to the new ones. An emptied stack
    // is also clean.
    mUndoStack->clear();
    mUnsavedOutsideHistory = false;
    ++mGeneration;
    mStatus->documentReplaced();
    emit documentReplaced();
    // Called here as well because clearing a stack that was already clean gives no signal, while
    // mUnsavedOutsideHistory may have been set.
    updateModified();
}

void Document::reload(LevelStore &&levels)
{
    endStroke();
    // The push exchanges the levels and the old ones stay in the step, so an undo brings back the
    // map from before the reload. Marking it as saved comes after, as the state to call clean is
    // the one with this step done.
    mUndoStack->push(new ReloadStep(*this, std::move(levels)));
    markSaved();
}

bool Document::replace(const std::function<bool(LevelStore &)> &fill)
{
    // The caller fills a copy, so a failure halfway leaves the document and its history untouched.
    LevelStore levels = mStore;
    if (!fill(levels))
        return false;
    replace(std::move(levels));
    return true;
}

void Document::setFileName(const QString &name)
{
    if (mStore.Fichier == name)
        return;
    mStore.Fichier = name;
    emit fileNameChanged(name);
}

bool Document::isModified() const
{
    // The flag covers unsaved work that no step of the history stands for; undoing every step does
    // not clear it.
    return mUnsavedOutsideHistory || !mUndoStack->isClean();
}

void Document::markUnsaved()
{
    mUnsavedOutsideHistory = true;
    updateModified();
}

void Document::markSaved()
{
    // Cleared before setClean(), whose signal leads straight to updateModified(): with the flag
    // still set, the document would be reported as modified.
    mUnsavedOutsideHistory = false;
    mUndoStack->setClean();
    // Needed when the stack was clean already, since setClean() then sends no signal and only the
    // flag has changed.
    updateModified();
    emit saved();
}

void Document::updateModified()
{
    const bool modified = isModified();
    // Several callers may arrive here for one change, so the value last told is kept and the
    // signal goes out only when it differs.
    if (modified != mModifiedShown) {
        mModifiedShown = modified;
        emit modifiedChanged(modified);
    }
}

bool Document::undo()
{
    // The index is the number of steps done, so the one to undo stands just before it and 0 means
    // that there is none.
    const int index = mUndoStack->index();
    if (index == 0)
        return false;
    // Holds because this class pushes nothing but DocumentStep objects; a plain QUndoCommand on
    // this stack would break the cast here and in redo().
    const auto *step = static_cast<const DocumentStep *>(mUndoStack->command(index - 1));
    // A refusal leaves the index and the store as they are and passes the reason to the user
    // through the signal.
    if (!step->canUndo()) {
        emit stepRefused(refusalText());
        return false;
    }
    mUndoStack->undo();
    return true;
}

bool Document::redo()
{
    const int index = mUndoStack->index();
    // At the end of the list there is no undone step left; otherwise the next one to redo stands
    // at the index itself.
    if (index >= mUndoStack->count())
        return false;
    const auto *step = static_cast<const DocumentStep *>(mUndoStack->command(index));
    if (!step->canRedo()) {
        emit stepRefused(refusalText());
        return false;
    }
    mUndoStack->redo();
    return true;
}

} // namespace Vortalis
