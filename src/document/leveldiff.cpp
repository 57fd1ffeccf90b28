/*
 * Builds the change records from the pairing LevelMatch makes. The constructor walks the later map
 * once, while a second index runs through the earlier map and emits the deletions due before each
 * inserted or kept level. Moved levels get a record without details, and only paired levels that
 * are not unchanged are compared in full.
 */
#include "leveldiff.h"

#include "levelmatch.h"

namespace Vortalis {

LevelDiff::Record LevelDiff::compare(const LevelStore &before, int beforeLevel,
                                     const LevelStore &after, int afterLevel)
{
    Record record;
    record.before = beforeLevel;
    record.after = afterLevel;
    const QByteArrayView cellsBefore = before.levelCells(beforeLevel);
    const QByteArrayView cellsAfter = after.levelCells(afterLevel);
    // The cells run row by row: with 32 columns, index 70 is row 2, column 6.
    for (int i = 0; i < kRowCount * kColumnCount && i < cellsBefore.size() && i < cellsAfter.size();
         ++i) {
        if (cellsBefore[i] != cellsAfter[i])
            record.cells.push_back(
                    {i / kColumnCount, i % kColumnCount, cellsBefore[i], cellsAfter[i]});
    }
    if (before.levelDecor(beforeLevel) != after.levelDecor(afterLevel))
        record.decor = std::make_pair(int(before.levelDecor(beforeLevel)),
                                      int(after.levelDecor(afterLevel)));
    const bool was = before.levelScenar(beforeLevel) != 0;
    const bool is = after.levelScenar(afterLevel) != 0;
    if (before.levelScenar(beforeLevel) != after.levelScenar(afterLevel))
        record.scenarioFlag = std::make_pair(was, is);
    record.scenarioLines = scenarioLineDifferences(before, beforeLevel, after, afterLevel);
    return record;
}

int LevelDiff::scenarioLineDifferences(const LevelStore &before, int beforeLevel,
                                       const LevelStore &after, int afterLevel)
{
    const int lines
            = qMax(before.scenarLineExtent(beforeLevel), after.scenarLineExtent(afterLevel));
    int count = 0;
    for (int line = 0; line < lines; ++line)
        count += before.scenarLineView(beforeLevel, line) != after.scenarLineView(afterLevel, line);
    return count;
}

LevelDiff::LevelDiff(const LevelStore &before, const LevelStore &after)
{
    const LevelMatch match(before, after);
    // A deleted level is told before the first later level that comes after it in the earlier
    // map, inserted levels there included; a moved level leaves that order alone.
    std::vector<int> nextKept(size_t(match.afterCount()) + 1, match.beforeCount());
    // Filled from the end, so that each entry holds the earlier index of the nearest unmoved
    // paired level at or after it; the extra last entry means none is left. With A B C before and
    // A X C after, B and X unpaired, it holds 0, 2, 2, 3: at X, deletions below 2 are due, so B
    // comes before X.
    for (int level = match.afterCount(); level-- > 0;) {
        const int was = match.beforeOf(level);
        nextKept[size_t(level)]
                = was >= 0 && !match.moved(level) ? was : nextKept[size_t(level) + 1];
    }
    int nextBefore = 0;
    // The index only goes forward, so a deleted level is recorded once; levels with a partner are
    // stepped over.
    const auto deletedUpTo = [&](int end) {
        for (; nextBefore < end; ++nextBefore) {
            if (match.afterOf(nextBefore) < 0) {
                Record record;
                record.before = nextBefore;
                mRecords.push_back(record);
            }
        }
    };
    for (int level = 0; level < match.afterCount(); ++level) {
        const int was = match.beforeOf(level);
        if (was < 0) {
            deletedUpTo(nextKept[size_t(level)]);
            Record record;
            record.after = level;
            mRecords.push_back(record);
            continue;
        }
        // The index stays put here: advancing it to a moved level's old place would bring out
        // deletions too early.
        if (match.moved(level)) {
            Record record;
            record.before = was;
            record.after = level;
            record.moved = true;
            mRecords.push_back(record);
            continue;
        }
        deletedUpTo(was);
        nextBefore = qMax(nextBefore, was + 1);
        // Tested after the index has advanced, as unchanged levels also fix where deletions fall.
        if (match.unchanged(level))
            continue;
        mRecords.push_back(compare(before, was, after, level));
    }
    // Deletions behind the last kept level have no later level to trigger them.
    deletedUpTo(match.beforeCount());
}

} // namespace Vortalis
