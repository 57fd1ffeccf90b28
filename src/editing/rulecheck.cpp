#include "rulecheck.h"

#include "document/catalogue.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Vortalis::RuleCheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A level's counts are gathered in two words of six 10-bit fields each, one field per counter,
// so that a cell adds its code's share with two additions instead of ten: no counter can pass
// 768, the number of cells.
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
    std::array<quint64, 256> words[2]{};
    // The object-column mark in bit 0, the fire-column mark in bit 32.
    std::array<quint64, 256> columnMarks{};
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
                    words[field / kFieldsPerWord][size_t(code)] += quint64(1)
                            << (field % kFieldsPerWord * kFieldBits);
            }
            columnMarks[size_t(code)] = ((roles & Catalogue::ObjectColumn) ? 1 : 0)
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

// Cells are tallied two rows at a time: bit 32 k + c of a pair's mask stands for column c of
// its row k.
constexpr int kPairCells = 2 * kColumnCount;
constexpr quint64 kAllCells = ~quint64(0);
constexpr quint64 kInnerCells = 0x7ffffffe7ffffffeULL; // columns 1 to 30 of both rows

// Bit i set when cell i of the 64 holds something other than floor and wall.
Q_ALWAYS_INLINE quint64 otherThanFloorAndWall(const char *cells)
{
#if defined(__SSE2__)
    const __m128i floor = _mm_set1_epi8(' ');
    const __m128i wall = _mm_set1_epi8('m');
    auto plain = [&](int offset) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cells + offset));
        return quint64(quint32(_mm_movemask_epi8(
                       _mm_or_si128(_mm_cmpeq_epi8(v, floor), _mm_cmpeq_epi8(v, wall)))))
                << offset;
    };
    return ~(plain(0) | plain(16) | plain(32) | plain(48));
#else
    quint64 mask = 0;
    for (int i = 0; i < kPairCells; ++i) {
        if (cells[i] != ' ' && cells[i] != 'm')
            mask |= quint64(1) << i;
    }
    return mask;
#endif
}

// Adds the cells of two rows, those set in `which`, to the tally.
Q_ALWAYS_INLINE void tallyPair(Tally &t, const CodeShares &shares, const char *cells, quint64 which)
{
    if (shares.skipFloorAndWall)
        which &= otherThanFloorAndWall(cells);
    quint64 first = t.words[0];
    quint64 second = t.words[1];
    quint64 marks = t.columns;
    auto add = [&](int cell, size_t code) {
        first += shares.words[0][code];
        second += shares.words[1][code];
        marks |= shares.columnMarks[code] << (cell % kColumnCount);
    };
    // Two rows mostly hold a few objects or none: the first two are added without a branch,
    // which costs less than a branch that goes one way for this pair and the other for the
    // next. A missing one adds the share of code 0, which has no role.
    for (int k = 0; k < 2; ++k) {
        const int cell = std::countr_zero(which | (quint64(1) << (kPairCells - 1)));
        add(cell, uchar(cells[cell]) & (0 - size_t(which != 0)));
        which &= which - 1;
    }
    while (which) {
        const int cell = std::countr_zero(which);
        which &= which - 1;
        add(cell, uchar(cells[cell]));
    }
    t.words[0] = first;
    t.words[1] = second;
    t.columns = marks;
}

Tally tallyOf(const Cells &cells)
{
    const CodeShares &shares = codeShares();
    Tally t;
    for (int pair = 0; pair < kRowCount / 2; ++pair)
        tallyPair(t, shares, cells.data() + pair * kPairCells, kAllCells);
    return t;
}

Q_ALWAYS_INLINE Counts countsOf(const Tally &t)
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
Q_ALWAYS_INLINE ProblemSet rulesBroken(const Counts &c, int decor)
{
    const bool tests[kTestCount] = {
            (c.fireColumns & c.objectColumns).any(),
            c.enemies > 50,
            c.visionPoints > 100,
            c.traps > 50,
            c.mines > 100,
            c.bonuses > 1,
            c.fireballs > 0 && !Catalogue::fireAllowed(decor),
            // Told once, however many kinds have more than one point.
            c.teleporters[0] > 1 || c.teleporters[1] > 1 || c.teleporters[2] > 1
                    || c.teleporters[3] > 1,
            c.teleporters[0] != c.teleporters[1],
            c.teleporters[2] != c.teleporters[3],
    };
    ProblemSet set = 0;
    for (int test = 0; test < kTestCount; ++test)
        set |= tests[test] ? ProblemSet(1u << test) : ProblemSet(0);
    return set;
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
        return QStringLiteral("Le feu n'est permis que dans les niveaux le volcan");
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

ProblemSet levelProblemSet(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return 0;
    // The repaired copy is the stored inside of the level within the repaired ring: the ring's
    // share is the same for every level, so only the inside is read, in place.
    const CodeShares &shares = codeShares();
    Tally t = repairedRingTally();
    const char *cells = store.levelCells(level).data();
    static_assert(Catalogue::kStartRow == 1 && kRowCount % 2 == 0);
    quint64 which = kInnerCells & ~(quint64(1) << Catalogue::kStartColumn);
    for (int row = 1; row < kRowCount - 1; row += 2) {
        tallyPair(t, shares, cells + row * kColumnCount, which);
        which = kInnerCells;
    }
    return rulesBroken(countsOf(t), store.levelDecor(level));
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
