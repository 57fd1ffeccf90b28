#include "levelshift.h"

#include "levelstore.h"

#include <algorithm>

namespace Vortalis::LevelShift {

bool insertBlankLevel(LevelStore &store, int index)
{
    if (index < 0 || index > kLevelCapacity - 2)
        return false;
    store.moveLevels(index, index + 1, kLevelCapacity - 1 - index);
    store.BlankLevel(index);
    return true;
}

bool removeLevel(LevelStore &store, int index)
{
    if (!LevelStore::isLevelIndex(index))
        return false;
    if (index < kLevelCapacity - 1)
        store.moveLevels(index + 1, index, kLevelCapacity - 1 - index);
    store.BlankLevel(kLevelCapacity - 1);
    return true;
}

bool moveLevel(LevelStore &store, int from, int to)
{
    if (!LevelStore::isLevelIndex(from) || !LevelStore::isLevelIndex(to))
        return false;
    if (from == to)
        return true;
    LevelStore::LevelContent moving = store.takeLevel(from);
    if (to > from)
        store.moveLevels(from + 1, from, to - from);
    else
        store.moveLevels(to, to + 1, from - to);
    store.putLevel(to, std::move(moving));
    return true;
}

int movedIndex(int index, int from, int to)
{
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (to < from && index >= to && index < from)
        return index + 1;
    return index;
}

bool insertLevels(LevelStore &store, int index, std::vector<LevelStore::LevelContent> levels)
{
    const int count = int(levels.size());
    if (!LevelStore::isLevelIndex(index) || count > kLevelCapacity - index)
        return false;
    if (count == 0)
        return true;
    if (index + count < kLevelCapacity)
        store.moveLevels(index, index + count, kLevelCapacity - index - count);
    for (int k = 0; k < count; ++k)
        store.putLevel(index + k, std::move(levels[size_t(k)]));
    return true;
}

std::vector<LevelStore::LevelContent> removeLevels(LevelStore &store, int index, int count)
{
    std::vector<LevelStore::LevelContent> removed;
    if (!LevelStore::isLevelIndex(index) || count <= 0 || count > kLevelCapacity - index)
        return removed;
    removed.reserve(size_t(count));
    for (int k = 0; k < count; ++k)
        removed.push_back(store.takeLevel(index + k));
    if (index + count < kLevelCapacity)
        store.moveLevels(index + count, index, kLevelCapacity - index - count);
    for (int level = kLevelCapacity - count; level < kLevelCapacity; ++level)
        store.BlankLevel(level);
    return removed;
}

bool isLevelSet(const std::vector<int> &levels)
{
    for (size_t k = 0; k < levels.size(); ++k) {
        if (!LevelStore::isLevelIndex(levels[k]) || (k > 0 && levels[k] <= levels[k - 1]))
            return false;
    }
    return true;
}

std::vector<LevelStore::LevelContent> removeLevelSet(LevelStore &store,
                                                     const std::vector<int> &levels)
{
    std::vector<LevelStore::LevelContent> removed;
    if (levels.empty() || !isLevelSet(levels))
        return removed;
    removed.reserve(levels.size());
    for (const int level : levels)
        removed.push_back(store.takeLevel(level));
    // Each run of levels between two chosen ones moves down as far as levels before it left.
    for (size_t k = 0; k < levels.size(); ++k) {
        const int runStart = levels[k] + 1;
        const int runEnd = k + 1 < levels.size() ? levels[k + 1] : kLevelCapacity;
        if (runEnd > runStart)
            store.moveLevels(runStart, runStart - int(k) - 1, runEnd - runStart);
    }
    for (int level = kLevelCapacity - int(levels.size()); level < kLevelCapacity; ++level)
        store.BlankLevel(level);
    return removed;
}

bool insertLevelSet(LevelStore &store, const std::vector<int> &levels,
                    std::vector<LevelStore::LevelContent> contents)
{
    if (!isLevelSet(levels) || contents.size() != levels.size())
        return false;
    // From the last run down, each run of the others moves up as far as chosen levels come
    // before its end; what would pass index 999 is dropped.
    for (size_t k = levels.size(); k-- > 0;) {
        const int runStart = levels[k] - int(k);
        const int runEnd
                = k + 1 < levels.size() ? levels[k + 1] - int(k) - 1 : kLevelCapacity - int(k) - 1;
        const int length = std::min(runEnd, kLevelCapacity - int(k) - 1) - runStart;
        if (length > 0)
            store.moveLevels(runStart, runStart + int(k) + 1, length);
    }
    for (size_t k = 0; k < levels.size(); ++k)
        store.putLevel(levels[k], std::move(contents[k]));
    return true;
}

bool moveLevelSet(LevelStore &store, const std::vector<int> &levels, int to)
{
    const int count = int(levels.size());
    if (!isLevelSet(levels) || to < 0 || to > kLevelCapacity - count)
        return false;
    if (count == 0)
        return true;
    std::vector<LevelStore::LevelContent> moving = removeLevelSet(store, levels);
    return insertLevels(store, to, std::move(moving));
}

std::vector<std::pair<int, int>> levelSetMoves(const std::vector<int> &levels, int to)
{
    std::vector<std::pair<int, int>> moves;
    const int count = int(levels.size());
    if (!isLevelSet(levels) || to < 0 || to > kLevelCapacity - count || count == 0)
        return moves;
    // The levels that end before `to` + k in the others' order move down (to higher indexes)
    // and those after it move up. Taking the first kind from the last one and the second from
    // the first one, each single move shifts only levels not yet in place.
    const int highest = levels.back();
    std::vector<int> order(size_t(std::max(highest, to + count - 1) + 1));
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = int(k);
    std::vector<char> chosen(order.size(), 0);
    for (const int level : levels)
        chosen[size_t(level)] = 1;
    // The final order: the others, with the chosen levels in their order closed up at `to`.
    std::vector<int> wanted;
    wanted.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        if (int(wanted.size()) == to)
            wanted.insert(wanted.end(), levels.begin(), levels.end());
        if (!chosen[k])
            wanted.push_back(int(k));
    }
    if (int(wanted.size()) == to)
        wanted.insert(wanted.end(), levels.begin(), levels.end());
    const auto apply = [&](int from, int target) {
        if (from == target)
            return;
        const int value = order[size_t(from)];
        order.erase(order.begin() + from);
        order.insert(order.begin() + target, value);
        moves.emplace_back(from, target);
    };
    const auto place = [&](int level) {
        return int(std::find(order.begin(), order.end(), level) - order.begin());
    };
    // Down first, from the last of them: each goes to its final place, which only levels
    // that are not chosen or already passed by stand between.
    for (int k = count - 1; k >= 0; --k) {
        const int target = to + k;
        const int from = place(levels[size_t(k)]);
        if (from < target)
            apply(from, target);
    }
    for (int k = 0; k < count; ++k) {
        const int target = to + k;
        const int from = place(levels[size_t(k)]);
        if (from > target)
            apply(from, target);
    }
    Q_ASSERT(order == wanted);
    return moves;
}

} // namespace Vortalis::LevelShift
