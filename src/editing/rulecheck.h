#pragma once

#include "document/levelstore.h"

#include <QString>
#include <QStringList>

#include <array>
#include <bitset>

namespace Vortalis {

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

// The cells of one level, row by row.
using Cells = std::array<char, kRowCount * kColumnCount>;

// Columns 0 and 31 of every row become wall, the start cell floor, rows 0 and 23 all wall.
void repairOuterWall(Cells &cells);
// The same on a level of the store. Returns false (nothing changed) for a level index outside
// the store.
bool repairOuterWall(LevelStore &store, int level);
// The code that the repair leaves in a cell that holds `code`.
char repairedCode(int row, int column, char code);

Counts count(const Cells &cells);
Counts count(const LevelStore &store, int level);

// The tests that hold, one bit each, in the order of the messages (bit 0: the fire column).
using ProblemSet = quint16;
constexpr int kTestCount = 10;
ProblemSet problemSet(const Counts &counts, int decor);
// The messages of a set, in order, without line ends.
QStringList messages(ProblemSet set);
QString message(int test); // 0 .. kTestCount - 1; empty otherwise

// The messages of the tests that hold, in order, without line ends.
QStringList problems(const Counts &counts, int decor);
QStringList problems(const LevelStore &store, int level);

// What a level breaks as the game will see it: the rules checked on a copy of the level after
// the outer-wall repair, so that asking never changes the document. The map page, the status of
// the levels and the map tool all report this. Empty for a level index outside the store.
ProblemSet levelProblemSet(const LevelStore &store, int level);
// The counts that this check judges: those of the repaired copy. Nothing counted outside the
// store.
Counts levelCounts(const LevelStore &store, int level);
QStringList levelProblems(const LevelStore &store, int level);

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
