#pragma once

#include <QString>
#include <QStringList>

#include <bitset>

namespace Vortalis {

class LevelStore;

// The game's rules for one level, without any window: the outer-wall repair that the map page
// writes into the level, the counts of what the game limits, and the problems in the order the
// user is told of them. The map page and the map tool share it.
namespace RuleCheck {

struct Counts
{
    int enemies = 0;
    int visionPoints = 0;
    int traps = 0;
    int mines = 0;
    int bonuses = 0;
    int fireballs = 0;
    int teleporters[4] = {0, 0, 0, 0}; // "1" to "4"
    std::bitset<32> fireColumns;
    std::bitset<32> objectColumns;
};

// Columns 0 and 31 of every row become wall, the start cell floor, rows 0 and 23 all wall.
// Returns false (nothing changed) for a level index outside the store.
bool repairOuterWall(LevelStore &store, int level);
// The code that the repair leaves in a cell that holds `code`.
char repairedCode(int row, int column, char code);

Counts count(const LevelStore &store, int level);
// The messages of the tests that hold, in order, without line ends.
QStringList problems(const Counts &counts, int decor);
QStringList problems(const LevelStore &store, int level);

// Each message followed by CR LF.
QString problemText(const QStringList &problems);
// What the map page shows: the problem text, CR LF and the closing sentence; empty when
// there is no problem.
QString report(const QStringList &problems);

// Fire in a level whose decor does not allow it; the level page asks this too when the decor
// changes.
bool misplacedFire(const Counts &counts, int decor);

QString fireColumnMessage();
QString misplacedFireMessage();
QString closingSentence();

} // namespace RuleCheck

} // namespace Vortalis
