/*
 * Keeps the check results of the levels in step with the document: a short summary by level index,
 * and the full findings in slots reached through mSlotOf. A change notice updates both lists and
 * the two counts together, then signals the rows whose summary differs. Checks read the store, so
 * a notice has to come after the store has changed, and notices have to come in the order of the
 * changes because their indices build on each other. Inside a batch the summaries stay current,
 * but the comparison waits for the outermost endBatch().
 */
#include "levelstatus.h"

#include "document/levelstore.h"

#include <algorithm>
#include <utility>

namespace Vortalis {

namespace {

const std::vector<Finding> &noFindings()
{
    static const std::vector<Finding> none;
    return none;
}

} // namespace

LevelStatus::LevelStatus(const LevelStore &store, QObject *parent)
    : QObject(parent)
    , mStore(store)
{
    // Room for the full capacity is taken once. levelInserted() refuses to pass it and takeSlot()
    // uses freed slots first, so none of these three lists has to reallocate later.
    mSummaries.reserve(kLevelCapacity);
    mSlotOf.reserve(kLevelCapacity);
    mSlots.reserve(kLevelCapacity);
    documentReplaced();
}

LevelStatus::Summary LevelStatus::summaryOf(const LevelFindings &findings)
{
    Summary summary;
    summary.problems = findings.problemSet();
    for (const Finding &warning : findings.warnings) {
        // The bit is the kind's distance from ExitUnreachable: that kind sets 1, the one numbered
        // after it sets 2. The quint8 has room for eight kinds.
        summary.warnings |= quint8(1u << (warning.kind - Finding::ExitUnreachable));
        if (warning.kind == Finding::ObjectsUnreachable)
            summary.enclosed = quint16(warning.cells.size());
    }
    return summary;
}

LevelFindings LevelStatus::check(int level) const
{
    return LevelFindings::ofLevel(mStore, level);
}

// A level counts once however many problems it has. Whoever replaces or erases a summary must
// first count the old one with -1, or the totals drift.
void LevelStatus::count(const Summary &summary, int sign)
{
    mFaulty += summary.problems ? sign : 0;
    mWarned += summary.warnings ? sign : 0;
}

// The copy has to be taken before the lists are touched. During a batch changed() does not look at
// it, so the copying is spared.
std::vector<LevelStatus::Summary> LevelStatus::summariesBefore() const
{
    return mBatchDepth > 0 ? std::vector<Summary>() : mSummaries;
}

void LevelStatus::beginBatch()
{
    // Batches nest: only the outermost one takes the snapshot, so the inner ones cannot lose the
    // status to compare with.
    if (mBatchDepth++ > 0)
        return;
    mBatchBefore = mSummaries;
    mBatchChanged = false;
}

void LevelStatus::endBatch()
{
    // From depth 2 the first end only goes down to 1 and the second one signals. An end without a
    // begin does nothing.
    if (mBatchDepth == 0 || --mBatchDepth > 0)
        return;
    // The depth is 0 here, so changed() really emits. The batch members are reset before that, so
    // a receiver may begin a batch of its own.
    const std::vector<Summary> before = std::exchange(mBatchBefore, {});
    if (std::exchange(mBatchChanged, false))
        changed(before);
}

void LevelStatus::changed(const std::vector<Summary> &before)
{
    if (mBatchDepth > 0) {
        mBatchChanged = true;
        return;
    }
    // Only the rows that show another status are told of: a view repaints those alone, and
    // telling a tree of a thousand rows that all of them changed costs more than the check.
    const size_t common = std::min(before.size(), mSummaries.size());
    // Neighbouring differences are joined into one signal: if rows 2, 3 and 5 differ, it tells 2
    // to 3 and then 5 to 5.
    for (size_t first = 0; first < common;) {
        if (before[first] == mSummaries[first]) {
            ++first;
            continue;
        }
        size_t last = first;
        while (last + 1 < common && before[last + 1] != mSummaries[last + 1])
            ++last;
        emit levelsChanged(int(first), int(last));
        first = last + 1;
    }
    // This happens even when no common row differs, as after appending a level, because the level
    // count has changed all the same.
    ++mRevision;
    emit statusChanged();
}

RuleCheck::ProblemSet LevelStatus::problemSet(int level) const
{
    if (level < 0 || level >= levelCount())
        return 0;
    return mSummaries[size_t(level)].problems;
}

QStringList LevelStatus::problems(int level) const
{
    return RuleCheck::messages(problemSet(level));
}

std::vector<int> LevelStatus::faultyLevels() const
{
    std::vector<int> levels;
    levels.reserve(size_t(mFaulty));
    for (int level = 0; level < levelCount(); ++level) {
        if (mSummaries[size_t(level)].problems)
            levels.push_back(level);
    }
    return levels;
}

// The reference leads into the level's slot, which a later change can overwrite or empty, so do
// not keep it across one.
const std::vector<Finding> &LevelStatus::problemFindings(int level) const
{
    if (level < 0 || level >= levelCount())
        return noFindings();
    return findingsOf(level).problems;
}

const std::vector<Finding> &LevelStatus::warningFindings(int level) const
{
    if (!mWarningsReported || level < 0 || level >= levelCount())
        return noFindings();
    return findingsOf(level).warnings;
}

QStringList LevelStatus::warnings(int level) const
{
    QStringList list;
    for (const Finding &warning : warningFindings(level))
        list << warning.message();
    return list;
}

// Warnings are still found and counted while they are off, so switching needs no new check, and
// only levels that have some look different.
void LevelStatus::setWarningsReported(bool reported)
{
    if (reported == mWarningsReported)
        return;
    mWarningsReported = reported;
    for (int level = 0; level < levelCount(); ++level) {
        if (!mSummaries[size_t(level)].warnings)
            continue;
        int last = level;
        while (last + 1 < levelCount() && mSummaries[size_t(last + 1)].warnings)
            ++last;
        emit levelsChanged(level, last);
        level = last;
    }
    ++mRevision;
    emit statusChanged();
}

int LevelStatus::nextLevelToReview(int level, int step) const
{
    const int count = levelCount();
    if (count == 0)
        return -1;
    const int direction = step < 0 ? -1 : 1;
    int from = std::clamp(level, -1, count);
    // With no level current, forwards starts at the first and backwards at the last.
    if (from < 0 || from >= count)
        from = direction > 0 ? count - 1 : 0;
    for (int k = 1; k <= count; ++k) {
        // The added count brings a negative remainder back into range: from 0 backwards with 5
        // levels, -1 becomes 4. At k equal to count the search is back at its own start.
        const int candidate = ((from + direction * k) % count + count) % count;
        if (needsReview(candidate))
            return candidate;
    }
    return -1;
}

void LevelStatus::levelCellsChanged(int level)
{
    if (level < 0 || level >= levelCount())
        return;
    LevelFindings now = check(level);
    LevelFindings &findings = findingsOf(level);
    // A stroke tells of every cell it paints; most of them change nothing a view shows.
    if (now == findings)
        return;
    // The summary has to be made before the findings are moved away below.
    const Summary summary = summaryOf(now);
    Summary &kept = mSummaries[size_t(level)];
    findings = std::move(now);
    // Cells can differ while the summary stays the same; then only findingsChanged is told and the
    // revision stays.
    const bool shown = !(summary == kept);
    const bool held = mBatchDepth > 0;
    if (shown) {
        count(kept, -1);
        count(summary, 1);
        kept = summary;
        if (held)
            mBatchChanged = true;
        else
            emit levelsChanged(level, level);
    }
    emit findingsChanged(level);
    if (shown && !held) {
        ++mRevision;
        emit statusChanged();
    }
}

void LevelStatus::levelInserted(int level)
{
    if (level < 0 || level > levelCount() || levelCount() >= kLevelCapacity)
        return;
    const std::vector<Summary> before = summariesBefore();
    LevelFindings findings = check(level);
    const Summary summary = summaryOf(findings);
    mSummaries.insert(mSummaries.begin() + level, summary);
    mSlotOf.insert(mSlotOf.begin() + level, takeSlot(std::move(findings)));
    count(summary, 1);
    changed(before);
}

void LevelStatus::levelRemoved(int level)
{
    if (level < 0 || level >= levelCount())
        return;
    const std::vector<Summary> before = summariesBefore();
    // The old summary and the slot number are read before their entries are erased, since
    // afterwards the index means the next level.
    count(mSummaries[size_t(level)], -1);
    mSummaries.erase(mSummaries.begin() + level);
    freeSlot(mSlotOf[size_t(level)]);
    mSlotOf.erase(mSlotOf.begin() + level);
    changed(before);
}

void LevelStatus::levelMoved(int from, int to)
{
    if (from < 0 || from >= levelCount() || to < 0 || to >= levelCount() || from == to)
        return;
    const std::vector<Summary> before = summariesBefore();
    // The moved level's status goes with it; the levels between shift one place.
    auto move = [from, to](auto &list) {
        const auto first = list.begin() + std::min(from, to);
        const auto last = list.begin() + std::max(from, to) + 1;
        if (from < to)
            std::rotate(first, first + 1, last);
        else
            std::rotate(first, last - 1, last);
    };
    move(mSummaries);
    move(mSlotOf);
    changed(before);
}

void LevelStatus::documentReplaced()
{
    const std::vector<Summary> before = summariesBefore();
    const int levels = std::clamp(mStore.levelCount(), 0, kLevelCapacity);
    mSummaries.resize(size_t(levels));
    mSlots.resize(size_t(levels));
    mSlotOf.resize(size_t(levels));
    // The slots are numbered afresh, level by level, so old free numbers would now point at slots
    // in use.
    mFreeSlots.clear();
    mFaulty = 0;
    mWarned = 0;
    for (int level = 0; level < levels; ++level) {
        mSlotOf[size_t(level)] = level;
        mSlots[size_t(level)] = check(level);
        mSummaries[size_t(level)] = summaryOf(mSlots[size_t(level)]);
        count(mSummaries[size_t(level)], 1);
    }
    changed(before);
}

// With slots 0 1 2, removing level 1 leaves 0 2 and frees slot 1; a level then inserted at 0 takes
// it, giving 1 0 2.
int LevelStatus::takeSlot(LevelFindings findings)
{
    if (mFreeSlots.empty()) {
        mSlots.push_back(std::move(findings));
        return int(mSlots.size()) - 1;
    }
    const int slot = mFreeSlots.back();
    mFreeSlots.pop_back();
    mSlots[size_t(slot)] = std::move(findings);
    return slot;
}

void LevelStatus::freeSlot(int slot)
{
    // Emptied at once, so that a free slot does not hold on to the findings of a level that is
    // gone.
    mSlots[size_t(slot)] = {};
    mFreeSlots.push_back(slot);
}

} // namespace Vortalis
