#pragma once

#include "document/levelstore.h"

namespace Vortalis::Testing {

// A level as BlankLevel leaves it: wall ring round an empty floor, decor 0, no scenario flag
// and no scenario line.
inline bool isBlank(const LevelStore &store, int level)
{
    for (int row = 0; row < kRowCount; ++row) {
        if (store.mapRow(level, row) != LevelStore::blankRow(row))
            return false;
    }
    return store.levelDecor(level) == 0 && store.levelScenar(level) == 0
            && store.scenarLineExtent(level) == 0;
}

} // namespace Vortalis::Testing
