#pragma once

#include "rulecheck.h"

#include <QString>

namespace Vortalis {

class LevelStore;

// The counts of one level that the game limits, each beside its limit, exactly as the rule check
// finds them: after the outer-wall repair, on a copy. The rule check takes its limits from here,
// so that what the level page and the map tool show is what it judges.
class LevelCounts
{
public:
    enum Item { Enemies, VisionPoints, Traps, Mines, Bonus, TeleporterA, TeleporterB, Fireballs };
    static constexpr int kItemCount = 8;

    static constexpr int kEnemyLimit = 50;
    static constexpr int kVisionPointLimit = 100;
    static constexpr int kTrapLimit = 50;
    static constexpr int kMineLimit = 100;
    static constexpr int kBonusLimit = 1;
    // Each teleporter point may stand once: an entry and its exit.
    static constexpr int kTeleporterPointLimit = 1;

    LevelCounts() = default;
    LevelCounts(const RuleCheck::Counts &counts, int decor);
    // Nothing counted for a level index outside the store.
    static LevelCounts ofLevel(const LevelStore &store, int level);

    const RuleCheck::Counts &counts() const { return mCounts; }
    int decor() const { return mDecor; }

    int value(Item item) const;
    // The most the game takes, for the items limited by a number; -1 for the others.
    static int limit(Item item);
    // The item breaks its rule: more than the limit, a teleporter whose points do not pair, or
    // fire where the decor forbids it.
    bool isOver(Item item) const;
    // What the user reads, "Ennemis : 48 / 50", "Téléporteur A : 2 points".
    QString text(Item item) const;
    // "Ennemis", "Téléporteur A".
    static QString label(Item item);
    // The key of the map tool's JSON, "enemies", "vision_points".
    static QString jsonKey(Item item);

    // The rules on one teleporter: its entry and exit each stand once at most, and as often.
    static bool teleporterPointsRepeated(int entries, int exits)
    {
        return entries > kTeleporterPointLimit || exits > kTeleporterPointLimit;
    }
    static bool teleporterUnpaired(int entries, int exits) { return entries != exits; }

    bool operator==(const LevelCounts &other) const;

private:
    RuleCheck::Counts mCounts;
    int mDecor = 0;
};

} // namespace Vortalis
