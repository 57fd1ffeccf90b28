#pragma once

#include "levelstore.h"

#include <memory>
#include <vector>

namespace Vortalis {

// Two maps made from one base, merged level by level: levels are matched with the base by
// content (LevelMatch); a level changed on one side takes that change, levels inserted,
// deleted or moved on either side are carried over, and a level changed on both sides is
// merged cell by cell, its decor and its scenario (flag and lines) each as one value. What
// both sides changed differently is a conflict: the merge keeps our side's value and says so.
class LevelMerge
{
public:
    struct Conflict
    {
        enum Kind {
            Cell, // a cell; row and column say which
            Decor,
            Scenario,
            DeletedByUs, // we deleted the level, they changed it: it is not in the result
            DeletedByThem, // we changed the level, they deleted it: ours is kept
            Place, // both moved the level, to different places: ours is kept
        };
        Kind kind = Cell;
        int level = -1; // index in the result; for DeletedByUs, the index in the base
        int row = -1;
        int column = -1;
        int base = 0; // the values of a cell (its code) or of a decor
        int ours = 0;
        int theirs = 0;
    };

    LevelMerge(const LevelStore &base, const LevelStore &ours, const LevelStore &theirs);

    // The merged map holds more levels than a map can: there is no result then.
    bool tooManyLevels() const { return mLevelCount > kLevelCapacity; }
    int levelCount() const { return mLevelCount; }
    // The merged map; null when it has too many levels. Its scenario lines are shared with the
    // three maps, not copied: it is valid only as long as they live.
    const LevelStore *result() const { return mResult.get(); }
    // In the result's order.
    const std::vector<Conflict> &conflicts() const { return mConflicts; }

private:
    int mLevelCount = 0;
    std::unique_ptr<LevelStore> mResult;
    std::vector<Conflict> mConflicts;
};

} // namespace Vortalis
