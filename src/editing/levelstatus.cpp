#include "levelstatus.h"

#include "document/levelstore.h"

#include <algorithm>

namespace Vortalis {

LevelStatus::LevelStatus(const LevelStore &store, QObject *parent)
    : QObject(parent)
    , mStore(store)
{
    mSets.reserve(kLevelCapacity);
    documentReplaced();
}

RuleCheck::ProblemSet LevelStatus::check(int level) const
{
    return RuleCheck::levelProblemSet(mStore, level);
}

void LevelStatus::changed(const std::vector<RuleCheck::ProblemSet> &before)
{
    // Only the rows that show another status are told of: a view repaints those alone, and
    // telling a tree of a thousand rows that all of them changed costs more than the check.
    const size_t common = std::min(before.size(), mSets.size());
    for (size_t first = 0; first < common;) {
        if (before[first] == mSets[first]) {
            ++first;
            continue;
        }
        size_t last = first;
        while (last + 1 < common && before[last + 1] != mSets[last + 1])
            ++last;
        emit levelsChanged(int(first), int(last));
        first = last + 1;
    }
    ++mRevision;
    emit statusChanged();
}

RuleCheck::ProblemSet LevelStatus::problemSet(int level) const
{
    if (level < 0 || level >= levelCount())
        return 0;
    return mSets[size_t(level)];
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
        if (mSets[size_t(level)])
            levels.push_back(level);
    }
    return levels;
}

void LevelStatus::levelCellsChanged(int level)
{
    if (level < 0 || level >= levelCount())
        return;
    RuleCheck::ProblemSet &set = mSets[size_t(level)];
    const RuleCheck::ProblemSet now = check(level);
    // A stroke tells of every cell it paints; most of them change nothing a view shows.
    if (now == set)
        return;
    mFaulty += (now ? 1 : 0) - (set ? 1 : 0);
    set = now;
    emit levelsChanged(level, level);
    ++mRevision;
    emit statusChanged();
}

void LevelStatus::levelInserted(int level)
{
    if (level < 0 || level > levelCount() || levelCount() >= kLevelCapacity)
        return;
    const std::vector<RuleCheck::ProblemSet> before = mSets;
    const RuleCheck::ProblemSet set = check(level);
    mSets.insert(mSets.begin() + level, set);
    mFaulty += set ? 1 : 0;
    changed(before);
}

void LevelStatus::levelRemoved(int level)
{
    if (level < 0 || level >= levelCount())
        return;
    const std::vector<RuleCheck::ProblemSet> before = mSets;
    mFaulty -= mSets[size_t(level)] ? 1 : 0;
    mSets.erase(mSets.begin() + level);
    changed(before);
}

void LevelStatus::levelMoved(int from, int to)
{
    if (from < 0 || from >= levelCount() || to < 0 || to >= levelCount() || from == to)
        return;
    const std::vector<RuleCheck::ProblemSet> before = mSets;
    const auto first = mSets.begin() + std::min(from, to);
    const auto last = mSets.begin() + std::max(from, to) + 1;
    // The moved level's status goes with it; the levels between shift one place.
    if (from < to)
        std::rotate(first, first + 1, last);
    else
        std::rotate(first, last - 1, last);
    changed(before);
}

void LevelStatus::documentReplaced()
{
    const std::vector<RuleCheck::ProblemSet> before = mSets;
    const int count = std::clamp(mStore.levelCount(), 0, kLevelCapacity);
    mSets.resize(size_t(count));
    mFaulty = 0;
    for (int level = 0; level < count; ++level) {
        mSets[size_t(level)] = check(level);
        mFaulty += mSets[size_t(level)] ? 1 : 0;
    }
    changed(before);
}

} // namespace Vortalis
