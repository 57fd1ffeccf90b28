#pragma once

#include "levelstore.h"

#include <optional>
#include <utility>
#include <vector>

namespace Vortalis {

// What changed from one map to another, level by level, with the levels matched by content
// (LevelMatch): one record per level inserted, deleted, moved or changed, in the order of the
// later map, a deleted level where it stood among the levels kept.
class LevelDiff
{
public:
    struct Cell
    {
        int row; // 0..23
        int column; // 0..31
        char before;
        char after;
    };
    struct Record
    {
        int before = -1; // level index in the earlier map; -1: inserted
        int after = -1; // level index in the later map; -1: deleted
        bool moved = false;
        std::optional<std::pair<int, int>> decor; // before, after
        std::optional<std::pair<bool, bool>> scenarioFlag; // switched on or off: before, after
        int scenarioLines = 0; // lines that differ
        std::vector<Cell> cells;

        bool scenarioChanged() const { return scenarioFlag.has_value() || scenarioLines > 0; }
    };

    LevelDiff(const LevelStore &before, const LevelStore &after);

    // No record: the maps hold the same levels in the same order.
    bool same() const { return mRecords.empty(); }
    const std::vector<Record> &records() const { return mRecords; }

    // What differs between two levels, whatever their places.
    static Record compare(const LevelStore &before, int beforeLevel, const LevelStore &after,
                          int afterLevel);
    // How many scenario lines differ between two levels, up to the longer one's last line.
    static int scenarioLineDifferences(const LevelStore &before, int beforeLevel,
                                       const LevelStore &after, int afterLevel);

private:
    std::vector<Record> mRecords;
};

} // namespace Vortalis
