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

} // namespace Vortalis::LevelShift
