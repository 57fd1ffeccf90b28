/*
 * Turns the rule check's counts of one level, together with its decor, into values, limits,
 * verdicts and texts per item. ofLevel reads the store once, and the other methods work from that
 * snapshot, so later edits to the level do not show until a new object is made. Teleporters are
 * judged by repeats and pairing and fireballs with the help of the decor, while the remaining
 * items are compared with a number.
 */
#include "levelcounts.h"

#include "document/levelstore.h"

namespace Vortalis {

LevelCounts::LevelCounts(const RuleCheck::Counts &counts, int decor)
    : mCounts(counts)
    , mDecor(decor)
{ }

LevelCounts LevelCounts::ofLevel(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return {};
    return LevelCounts(RuleCheck::levelCounts(store, level), store.levelDecor(level));
}

int LevelCounts::value(Item item) const
{
    switch (item) {
    case Enemies:
        return mCounts.enemies;
    case VisionPoints:
        return mCounts.visionPoints;
    case Traps:
        return mCounts.traps;
    case Mines:
        return mCounts.mines;
    case Bonus:
        return mCounts.bonuses;
    case TeleporterA:
        // Every point of the pair, a repeated one too: that is what the rule looks at.
        return mCounts.teleporters[0] + mCounts.teleporters[1];
    case TeleporterB:
        return mCounts.teleporters[2] + mCounts.teleporters[3];
    case Fireballs:
        return mCounts.fireballs;
    }
    // Reached only by a value outside the enum, such as kItemCount cast to Item.
    return 0;
}

int LevelCounts::limit(Item item)
{
    switch (item) {
    case Enemies:
        return kEnemyLimit;
    case VisionPoints:
        return kVisionPointLimit;
    case Traps:
        return kTrapLimit;
    case Mines:
        return kMineLimit;
    case Bonus:
        return kBonusLimit;
    case TeleporterA:
    case TeleporterB:
    case Fireballs:
        break;
    }
    // Means that no number applies, so it must not be compared with a count: even 0 would be over
    // it. isOver settles these three items before its comparison.
    return -1;
}

bool LevelCounts::isOver(Item item) const
{
    switch (item) {
    case TeleporterA:
    case TeleporterB: {
        // The pair's entry index, with the exit right after it: 0 and 1 for A, 2 and 3 for B. Two
        // entries with two exits pair up but still break the repeat rule; one entry with no exit
        // breaks the pairing.
        const int first = item == TeleporterA ? 0 : 2;
        const int entries = mCounts.teleporters[first];
        const int exits = mCounts.teleporters[first + 1];
        return teleporterPointsRepeated(entries, exits) || teleporterUnpaired(entries, exits);
    }
    case Fireballs:
        return RuleCheck::misplacedFire(mCounts, mDecor);
    default:
        break;
    }
    // The limit itself is allowed: 50 enemies pass, 51 do not.
    return value(item) > limit(item);
}

QString LevelCounts::label(Item item)
{
    switch (item) {
    case Enemies:
        return QStringLiteral("Ennemis");
    case VisionPoints:
        return QStringLiteral("Points de vision");
    case Traps:
        return QStringLiteral("Pièges");
    case Mines:
        return QStringLiteral("Mines");
    case Bonus:
        return QStringLiteral("Bonus");
    case TeleporterA:
        return QStringLiteral("Téléporteur A");
    case TeleporterB:
        return QStringLiteral("Téléporteur B");
    case Fireballs:
        break;
    }
    return QStringLiteral("Boules de feu");
}

QString LevelCounts::text(Item item) const
{
    const int count = value(item);
    switch (item) {
    case TeleporterA:
    case TeleporterB:
        // French counts 0 and 1 in the singular.
        return QStringLiteral("%1 : %2 %3")
                .arg(label(item))
                .arg(count)
                .arg(count > 1 ? QStringLiteral("points") : QStringLiteral("point"));
    case Fireballs:
        return QStringLiteral("%1 : %2 (Volcan seulement)").arg(label(item)).arg(count);
    default:
        break;
    }
    return QStringLiteral("%1 : %2 / %3").arg(label(item)).arg(count).arg(limit(item));
}

QString LevelCounts::jsonKey(Item item)
{
    switch (item) {
    case Enemies:
        return QStringLiteral("enemies");
    case VisionPoints:
        return QStringLiteral("vision_points");
    case Traps:
        return QStringLiteral("traps");
    case Mines:
        return QStringLiteral("mines");
    case Bonus:
        return QStringLiteral("bonus");
    case TeleporterA:
        return QStringLiteral("teleporter_a");
    case TeleporterB:
        return QStringLiteral("teleporter_b");
    case Fireballs:
        break;
    }
    return QStringLiteral("fireballs");
}

// Compares what each item shows and its verdict, not the stored fields. Two entries without an
// exit equal two exits without an entry: both give the value 2 and are over. A different decor
// matters only if it changes the fireball verdict.
bool LevelCounts::operator==(const LevelCounts &other) const
{
    for (int item = 0; item < kItemCount; ++item) {
        if (value(Item(item)) != other.value(Item(item))
            || isOver(Item(item)) != other.isOver(Item(item)))
            return false;
    }
    return true;
}

} // namespace Vortalis
