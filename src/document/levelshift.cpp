#include "levelshift.h"

#include "levelstore.h"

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

} // namespace Vortalis::LevelShift
