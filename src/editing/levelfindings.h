#pragma once

#include "rulecheck.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace Vortalis {

class LevelStore;

// One cell of a level, row and column counted from 0.
struct LevelCell
{
    qint8 row = 0;
    qint8 column = 0;
    bool operator==(const LevelCell &) const = default;
};

// Something the check found in a level, with the cells it is about in reading order (row by
// row, each row from the left): a rule the game enforces, or a warning that the level, though
// the game takes it, may not be finished.
struct Finding
{
    enum Kind : quint8 {
        // The rules, numbered as the tests of the rule check (0 .. RuleCheck::kTestCount - 1).
        FireColumn = 0,
        TooManyEnemies,
        TooManyVisionPoints,
        TooManyTraps,
        TooManyMines,
        TooManyBonuses,
        MisplacedFire,
        TeleporterRepeated,
        TeleporterAUnpaired,
        TeleporterBUnpaired,
        // The warnings.
        ExitUnreachable = RuleCheck::kTestCount,
        ObjectsUnreachable,
        DoorWithoutKey,
        KeyWithoutDoor,
    };

    Kind kind = FireColumn;
    std::vector<LevelCell> cells;

    bool isWarning() const { return kind >= ExitUnreachable; }
    // What the user reads: the rule check's message, or the warning's.
    QString message() const;
    bool operator==(const Finding &) const = default;
};

// What the check finds in one level as the game will see it: on a copy after the outer-wall
// repair, as RuleCheck::levelProblemSet judges it. The rules broken come in the order of their
// messages, the warnings after them in the order of their kinds.
//
// Warnings come from where the player can go: from the start cell through every cell that is
// not a wall (doors, guards, traps and mines count as passable, so that nothing is flagged that
// the player might get past), a teleporter point leading to every point of the other code of
// its pair when the level holds both codes.
class LevelFindings
{
public:
    static LevelFindings ofLevel(const LevelStore &store, int level); // none outside the store

    std::vector<Finding> problems;
    std::vector<Finding> warnings;

    RuleCheck::ProblemSet problemSet() const;
    QStringList problemMessages() const;
    QStringList warningMessages() const;
    bool isEmpty() const { return problems.empty() && warnings.empty(); }
    // Whether the two tell the user the same things, whatever cells they name.
    bool sameMessages(const LevelFindings &other) const;
    bool operator==(const LevelFindings &) const = default;

    static QString exitUnreachableMessage();
    // « N objets ne peuvent pas être atteints »; the singular for one.
    static QString objectsUnreachableMessage(int count);
    static QString doorWithoutKeyMessage();
    static QString keyWithoutDoorMessage();
};

} // namespace Vortalis
