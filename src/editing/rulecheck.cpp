#include "rulecheck.h"

#include "document/catalogue.h"
#include "levelcounts.h"

#include <algorithm>
#include <bit>

namespace Vortalis::RuleCheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A level's counts are gathered in two words of six 10-bit fields each, one field per counter,
// so that a cell adds its code's share with two additions instead of ten: no counter can
// pass 768, the number of cells.
constexpr int kFieldBits = 10;
constexpr quint64 kFieldMask = (quint64(1) << kFieldBits) - 1;
enum Field { // word, then place in the word
    EnemyField,
    VisionPointField,
    TrapField,
    MineField,
    BonusField,
    FireballField,
    Teleporter1Field,
    Teleporter2Field,
    Teleporter3Field,
    Teleporter4Field,
};
constexpr int kFieldsPerWord = 6;

// What each byte adds, worked out once from the catalogue.
struct CodeShares
{
    quint64 counts[256][2]{};
    // The object-column mark in bit 0, the fire-column mark in bit 32.
    quint64 columnMarks[256]{};
    // Floor and wall fill most of a level; when neither has a role, rows are scanned for the
    // other bytes only.
    bool skipFloorAndWall = false;

    CodeShares()
    {
        const std::pair<unsigned, Field> fields[] = {
                {Catalogue::Enemy, EnemyField},
                {Catalogue::VisionPoint, VisionPointField},
                {Catalogue::Trap, TrapField},
                {Catalogue::Mine, MineField},
                {Catalogue::Bonus, BonusField},
                {Catalogue::Fireball, FireballField},
                {Catalogue::Teleporter1, Teleporter1Field},
                {Catalogue::Teleporter2, Teleporter2Field},
                {Catalogue::Teleporter3, Teleporter3Field},
                {Catalogue::Teleporter4, Teleporter4Field},
        };
        for (int code = 0; code < 256; ++code) {
            const unsigned roles = Catalogue::roles(char(code));
            for (const auto &[role, field] : fields) {
                if (roles & role)
                    counts[code][field / kFieldsPerWord] += quint64(1)
                            << (field % kFieldsPerWord * kFieldBits);
            }
            columnMarks[code] = ((roles & Catalogue::ObjectColumn) ? 1 : 0)
                    | ((roles & Catalogue::FireColumn) ? quint64(1) << 32 : 0);
        }
        Q_ASSERT(Catalogue::roles('\0') == Catalogue::NoRole);
        skipFloorAndWall = Catalogue::roles(' ') == Catalogue::NoRole
                && Catalogue::roles('m') == Catalogue::NoRole;
    }
};

const CodeShares &codeShares()
{
    static const CodeShares shares;
    return shares;
}

// The counts of the cells seen so far, and the columns that hold objects (bits 0 to 31) or fire
// (bits 32 to 63).
struct Tally
{
    quint64 words[2] = {0, 0};
    quint64 columns = 0;
};

constexpr quint32 kWholeRow = ~quint32(0);
constexpr quint32 kInnerColumns = 0x7ffffffeU; // columns 1 to 30
static_assert(kColumnCount == 32, "a row is scanned as one 32-bit mask");

// Bit c set when column c of a row holds something other than floor and wall.
quint32 otherThanFloorAndWall(const char *row)
{
    quint32 mask = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        if (row[column] != ' ' && row[column] != 'm')
            mask |= quint32(1) << column;
    }
    return mask;
}

// Adds the cells of rows `first` to `last` of a level to the tally, only the columns set in
// `columns` (in `firstColumns` for the first row). A row mostly holds no object or a few, so
// each is walked bit by bit.
void tallyRows(Tally &t, const char *cells, int first, int last, quint32 firstColumns,
               quint32 columns)
{
    const CodeShares &shares = codeShares();
    quint64 marks = t.columns;
    quint32 wanted = firstColumns;
    for (int row = first; row <= last; ++row) {
        const char *codes = cells + row * kColumnCount;
        quint32 which = wanted;
        if (shares.skipFloorAndWall)
            which &= otherThanFloorAndWall(codes);
        wanted = columns;
        while (which) {
            const int column = std::countr_zero(which);
            which &= which - 1;
            const uchar code = uchar(codes[column]);
            t.words[0] += shares.counts[code][0];
            t.words[1] += shares.counts[code][1];
            marks |= shares.columnMarks[code] << column;
        }
    }
    t.columns = marks;
}

Tally tallyOf(const Cells &cells)
{
    Tally t;
    tallyRows(t, cells.data(), 0, kRowCount - 1, kWholeRow, kWholeRow);
    return t;
}

Counts countsOf(const Tally &t)
{
    auto field = [&t](Field f) {
        return int((t.words[f / kFieldsPerWord] >> (f % kFieldsPerWord * kFieldBits)) & kFieldMask);
    };
    Counts c;
    c.enemies = field(EnemyField);
    c.visionPoints = field(VisionPointField);
    c.traps = field(TrapField);
    c.mines = field(MineField);
    c.bonuses = field(BonusField);
    c.fireballs = field(FireballField);
    c.teleporters[0] = field(Teleporter1Field);
    c.teleporters[1] = field(Teleporter2Field);
    c.teleporters[2] = field(Teleporter3Field);
    c.teleporters[3] = field(Teleporter4Field);
    c.objectColumns = std::bitset<32>(quint32(t.columns));
    c.fireColumns = std::bitset<32>(quint32(t.columns >> 32));
    return c;
}

// A valid level's cells.
Cells cellsOf(const LevelStore &store, int level)
{
    Cells cells;
    const QByteArrayView stored = store.levelCells(level);
    std::copy_n(stored.data(), cells.size(), cells.begin());
    return cells;
}

// What the repaired ring and start cell of any level add: the repair of a level whose inside
// holds no role at all.
const Tally &repairedRingTally()
{
    static const Tally tally = [] {
        Cells cells;
        cells.fill('\0');
        Q_ASSERT(Catalogue::roles('\0') == Catalogue::NoRole);
        repairOuterWall(cells);
        return tallyOf(cells);
    }();
    return tally;
}

// The rules themselves.
ProblemSet rulesBroken(const Counts &c, int decor)
{
    const bool tests[kTestCount] = {
            (c.fireColumns & c.objectColumns).any(),
            c.enemies > LevelCounts::kEnemyLimit,
            c.visionPoints > LevelCounts::kVisionPointLimit,
            c.traps > LevelCounts::kTrapLimit,
            c.mines > LevelCounts::kMineLimit,
            c.bonuses > LevelCounts::kBonusLimit,
            misplacedFire(c, decor),
            // Told once, however many kinds have more than one point.
            LevelCounts::teleporterPointsRepeated(c.teleporters[0], c.teleporters[1])
                    || LevelCounts::teleporterPointsRepeated(c.teleporters[2], c.teleporters[3]),
            LevelCounts::teleporterUnpaired(c.teleporters[0], c.teleporters[1]),
            LevelCounts::teleporterUnpaired(c.teleporters[2], c.teleporters[3]),
    };
    ProblemSet set = 0;
    for (int test = 0; test < kTestCount; ++test)
        set |= tests[test] ? ProblemSet(1u << test) : ProblemSet(0);
    return set;
}

// The repaired copy of a level is its stored inside within the repaired ring: the ring's share
// is the same for every level, so only the inside is read, in place.
Tally repairedTally(const char *cells)
{
    static_assert(Catalogue::kStartRow == 1);
    Tally t = repairedRingTally();
    tallyRows(t, cells, 1, kRowCount - 2, kInnerColumns & ~(quint32(1) << Catalogue::kStartColumn),
              kInnerColumns);
    return t;
}

} // namespace

char repairedCode(int row, int column, char code)
{
    // The rows are walled last, so they win over the start cell and the side columns.
    if (row == 0 || row == kRowCount - 1)
        return 'm';
    if (row == Catalogue::kStartRow && column == Catalogue::kStartColumn)
        return ' ';
    if (column == 0 || column == kColumnCount - 1)
        return 'm';
    return code;
}

void repairOuterWall(Cells &cells)
{
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            char &cell = cells[size_t(row * kColumnCount + column)];
            cell = repairedCode(row, column, cell);
        }
    }
}

bool repairOuterWall(LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return false;
    Cells cells = cellsOf(store, level);
    repairOuterWall(cells);
    for (int row = 0; row < kRowCount; ++row)
        store.setMapRow(level, row,
                        QByteArrayView(cells.data() + row * kColumnCount, kColumnCount));
    return true;
}

Counts count(const Cells &cells)
{
    return countsOf(tallyOf(cells));
}

Counts count(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return {};
    return count(cellsOf(store, level));
}

ProblemSet problemSet(const Counts &c, int decor)
{
    return rulesBroken(c, decor);
}

QString message(int test)
{
    switch (test) {
    case 0:
        return fireColumnMessage();
    case 1:
        return QStringLiteral("Le nombre d'enemi est trop important veuiller vous limiter à 50.");
    case 2:
        return QStringLiteral("Le nombre de points de vision de tireur l'élite est trop "
                              "important veuiller vous limiter à 100.");
    case 3:
        return QStringLiteral("Le nombre de pieges est trop important veuiller vous limiter à 50.");
    case 4:
        return QStringLiteral("Le nombre de mines est trop important veuiller vous limiter à 100.");
    case 5:
        return QStringLiteral("Un seul niveau bonus est autorisé");
    case 6:
        return misplacedFireMessage();
    case 7:
        return QStringLiteral("Un seul teleporteur de chaque type est autorisé");
    case 8:
        return QStringLiteral("Point de sortie du teleporteur A requis.");
    case 9:
        return QStringLiteral("Point de sortie du teleporteur B requis.");
    default:
        break;
    }
    return QString();
}

QStringList messages(ProblemSet set)
{
    QStringList list;
    for (int test = 0; test < kTestCount; ++test) {
        if (set & (1u << test))
            list << message(test);
    }
    return list;
}

QStringList problems(const Counts &c, int decor)
{
    return messages(problemSet(c, decor));
}

QStringList problems(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return {};
    return problems(count(store, level), store.levelDecor(level));
}

Counts levelCounts(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return {};
    return countsOf(repairedTally(store.levelCells(level).data()));
}

ProblemSet levelProblemSet(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return 0;
    return rulesBroken(levelCounts(store, level), store.levelDecor(level));
}

QStringList levelProblems(const LevelStore &store, int level)
{
    return messages(levelProblemSet(store, level));
}

QString problemText(const QStringList &problems)
{
    QString text;
    for (const QString &message : problems)
        text += message + kCrLf;
    return text;
}

QString report(const QStringList &problems)
{
    if (problems.isEmpty())
        return QString();
    return problemText(problems) + kCrLf + closingSentence();
}

QString fireColumnMessage()
{
    return QStringLiteral("Les boules de feu ne peuvent pas etre placées sur la meme colonne que "
                          ": des vies, des tireurs d'élite, des clés, des portes, des pieges, des "
                          "bonus, des mines et des téléproteurs");
}

bool misplacedFire(const Counts &counts, int decor)
{
    return counts.fireballs > 0 && !Catalogue::fireAllowed(decor);
}

QString misplacedFireMessage()
{
    return QStringLiteral("Le feu n'est permis que dans les niveaux le volcan");
}

QString closingSentence()
{
    return QStringLiteral(
            "La carte ne peut pas etre executée tant que le(s) probleme(s) ne sera pas resolu");
}

} // namespace Vortalis::RuleCheck
