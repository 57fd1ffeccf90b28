#include "levelshift.h"

#include "levelstore.h"

namespace Vortalis::LevelShift {

bool insertBlankLevel(LevelStore &store, int index)
{
    if (index < 0 || index > kLevelCapacity - 2)
        return false;
    for (int i = kLevelCapacity - 2; i >= index; --i)
        store.CopyLevel(i, i + 1);
    store.BlankLevel(index);
    return true;
}

bool removeLevel(LevelStore &store, int index)
{
    if (!LevelStore::isLevelIndex(index))
        return false;
    for (int i = index + 1; i < kLevelCapacity; ++i)
        store.CopyLevel(i, i - 1);
    store.BlankLevel(kLevelCapacity - 1);
    return true;
}

} // namespace Vortalis::LevelShift
