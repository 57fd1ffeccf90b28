#include "levelfindings.h"

#include "document/catalogue.h"
#include "document/levelstore.h"

#include <bit>

namespace Vortalis {

namespace {

static_assert(kColumnCount == 32, "a row is held as one 32-bit mask");

// What a byte is to the findings: its rule-check roles, in their own bits, and three marks of
// the warnings' own above them.
constexpr int kRoleBits = 12;
static_assert(Catalogue::FireColumn == 1u << (kRoleBits - 1), "the roles fit below the marks");
enum Mark : unsigned {
    KeyMark = 1u << kRoleBits,
    DoorMark = 1u << (kRoleBits + 1),
    // An object the player is meant to reach: lives, keys, doors, the bonus, teleporter points
    // and snipers' vision points.
    WatchedMark = 1u << (kRoleBits + 2),
};
constexpr int kMarkBits = kRoleBits + 3;

int bitOf(unsigned flag)
{
    return std::countr_zero(flag);
}

struct MarkTable
{
    unsigned marks[256]{};

    MarkTable()
    {
        for (int code = 0; code < 256; ++code)
            marks[code] = Catalogue::roles(char(code));
        marks[uchar('c')] |= KeyMark;
        marks[uchar('p')] |= DoorMark;
        for (char code : {'v', 'c', 'p', 'b', '1', '2', '3', '4', 't'})
            marks[uchar(code)] |= WatchedMark;
    }
};

const MarkTable &markTable()
{
    static const MarkTable table;
    return table;
}

// The repaired copy of a level as masks, one per row: the cells that are not wall, and the
// cells of each mark. The ring is wall and the start cell floor whatever the level stores, so
// only the inside is read.
struct Masks
{
    quint32 open[kRowCount]{};
    quint32 marked[kMarkBits][kRowCount]{};

    explicit Masks(const char *cells)
    {
        const MarkTable &table = markTable();
        for (int row = 1; row < kRowCount - 1; ++row) {
            const char *codes = cells + row * kColumnCount;
            quint32 openRow = 0;
            for (int column = 1; column < kColumnCount - 1; ++column) {
                const char code = (row == Catalogue::kStartRow && column == Catalogue::kStartColumn)
                        ? ' '
                        : codes[column];
                if (code == 'm')
                    continue;
                const quint32 bit = quint32(1) << column;
                openRow |= bit;
                for (unsigned marks = table.marks[uchar(code)]; marks; marks &= marks - 1)
                    marked[std::countr_zero(marks)][row] |= bit;
            }
            open[row] = openRow;
        }
    }

    const quint32 *rows(unsigned flag) const { return marked[bitOf(flag)]; }

    int count(unsigned flag) const
    {
        int n = 0;
        for (quint32 row : marked[bitOf(flag)])
            n += std::popcount(row);
        return n;
    }

    quint32 columns(unsigned flag) const
    {
        quint32 any = 0;
        for (quint32 row : marked[bitOf(flag)])
            any |= row;
        return any;
    }
};

RuleCheck::Counts countsOf(const Masks &m)
{
    RuleCheck::Counts c;
    c.enemies = m.count(Catalogue::Enemy);
    c.visionPoints = m.count(Catalogue::VisionPoint);
    c.traps = m.count(Catalogue::Trap);
    c.mines = m.count(Catalogue::Mine);
    c.bonuses = m.count(Catalogue::Bonus);
    c.fireballs = m.count(Catalogue::Fireball);
    c.teleporters[0] = m.count(Catalogue::Teleporter1);
    c.teleporters[1] = m.count(Catalogue::Teleporter2);
    c.teleporters[2] = m.count(Catalogue::Teleporter3);
    c.teleporters[3] = m.count(Catalogue::Teleporter4);
    c.objectColumns = std::bitset<32>(m.columns(Catalogue::ObjectColumn));
    c.fireColumns = std::bitset<32>(m.columns(Catalogue::FireColumn));
    return c;
}

// The cells of a mask per row, in reading order.
template<typename RowMask>
std::vector<LevelCell> cellsOf(RowMask rowMask)
{
    std::vector<LevelCell> cells;
    for (int row = 0; row < kRowCount; ++row) {
        for (quint32 bits = rowMask(row); bits; bits &= bits - 1)
            cells.push_back({qint8(row), qint8(std::countr_zero(bits))});
    }
    return cells;
}

std::vector<LevelCell> cellsOf(const Masks &m, unsigned flags)
{
    return cellsOf([&](int row) {
        quint32 bits = 0;
        for (unsigned f = flags; f; f &= f - 1)
            bits |= m.marked[std::countr_zero(f)][row];
        return bits;
    });
}

// The cells each rule broken is about.
std::vector<LevelCell> problemCells(Finding::Kind kind, const Masks &m, const RuleCheck::Counts &c)
{
    using namespace Catalogue;
    switch (kind) {
    case Finding::FireColumn: {
        const quint32 shared = quint32((c.fireColumns & c.objectColumns).to_ulong());
        return cellsOf([&](int row) {
            return (m.rows(FireColumn)[row] | m.rows(ObjectColumn)[row]) & shared;
        });
    }
    case Finding::TooManyEnemies:
        return cellsOf(m, Enemy);
    case Finding::TooManyVisionPoints:
        return cellsOf(m, VisionPoint);
    case Finding::TooManyTraps:
        return cellsOf(m, Trap);
    case Finding::TooManyMines:
        return cellsOf(m, Mine);
    case Finding::TooManyBonuses:
        return cellsOf(m, Bonus);
    case Finding::MisplacedFire:
        return cellsOf(m, Fireball);
    case Finding::TeleporterRepeated: {
        // The points of each pair that has a point more than once.
        unsigned pairs = 0;
        if (c.teleporters[0] > 1 || c.teleporters[1] > 1)
            pairs |= Teleporter1 | Teleporter2;
        if (c.teleporters[2] > 1 || c.teleporters[3] > 1)
            pairs |= Teleporter3 | Teleporter4;
        return cellsOf(m, pairs);
    }
    case Finding::TeleporterAUnpaired:
        return cellsOf(m, Teleporter1 | Teleporter2);
    case Finding::TeleporterBUnpaired:
        return cellsOf(m, Teleporter3 | Teleporter4);
    default:
        break;
    }
    return {};
}

quint32 reversed(quint32 x)
{
    x = ((x >> 1) & 0x55555555u) | ((x & 0x55555555u) << 1);
    x = ((x >> 2) & 0x33333333u) | ((x & 0x33333333u) << 2);
    x = ((x >> 4) & 0x0f0f0f0fu) | ((x & 0x0f0f0f0fu) << 4);
    x = ((x >> 8) & 0x00ff00ffu) | ((x & 0x00ff00ffu) << 8);
    return (x >> 16) | (x << 16);
}

// From each seed towards the higher bits to the end of its run of open bits: the carry of the
// addition runs through the run from its lowest seed and stops at the first closed bit.
quint32 spreadUp(quint32 seeds, quint32 open)
{
    return (((open + seeds) ^ open) | seeds) & open;
}

// Where the player can go, row by row, from the start cell: whole runs of open cells of a row
// at a time, rows handing on to their neighbours, until nothing more is reached.
struct Reach
{
    quint32 rows[kRowCount]{};

    explicit Reach(const Masks &m)
    {
        using namespace Catalogue;
        quint32 openReversed[kRowCount];
        for (int row = 0; row < kRowCount; ++row)
            openReversed[row] = reversed(m.open[row]);
        rows[kStartRow] = (quint32(1) << kStartColumn) & m.open[kStartRow];
        const bool pairA = m.count(Teleporter1) > 0 && m.count(Teleporter2) > 0;
        const bool pairB = m.count(Teleporter3) > 0 && m.count(Teleporter4) > 0;

        bool changed = true;
        auto grow = [&](int row) {
            const quint32 open = m.open[row];
            const quint32 seeds = (rows[row] | rows[row - 1] | rows[row + 1]) & open;
            const quint32 run = spreadUp(seeds, open)
                    | reversed(spreadUp(reversed(seeds), openReversed[row]));
            if (run != rows[row]) {
                rows[row] = run;
                changed = true;
            }
        };
        // A reached point of a pair reaches every point of the pair's other code.
        auto teleport = [&](unsigned from, unsigned to) {
            bool reached = false;
            for (int row = 0; row < kRowCount; ++row)
                reached = reached || (rows[row] & m.rows(from)[row]);
            if (!reached)
                return;
            for (int row = 0; row < kRowCount; ++row) {
                if (m.rows(to)[row] & ~rows[row]) {
                    rows[row] |= m.rows(to)[row];
                    changed = true;
                }
            }
        };
        while (changed) {
            changed = false;
            for (int row = 1; row < kRowCount - 1; ++row)
                grow(row);
            for (int row = kRowCount - 2; row >= 1; --row)
                grow(row);
            if (pairA) {
                teleport(Teleporter1, Teleporter2);
                teleport(Teleporter2, Teleporter1);
            }
            if (pairB) {
                teleport(Teleporter3, Teleporter4);
                teleport(Teleporter4, Teleporter3);
            }
        }
    }

    bool has(int row, int column) const { return rows[row] & (quint32(1) << column); }
};

// The cell the player must reach to leave: beside the exit, inside the wall.
constexpr int kExitRow = kRowCount - 2;
constexpr int kExitColumn = kColumnCount - 2;

std::vector<Finding> warningsOf(const Masks &m)
{
    std::vector<Finding> warnings;
    const Reach reach(m);
    if (!reach.has(kExitRow, kExitColumn))
        warnings.push_back({Finding::ExitUnreachable, {{qint8(kExitRow), qint8(kExitColumn)}}});
    std::vector<LevelCell> enclosed
            = cellsOf([&](int row) { return m.rows(WatchedMark)[row] & ~reach.rows[row]; });
    if (!enclosed.empty())
        warnings.push_back({Finding::ObjectsUnreachable, std::move(enclosed)});
    const bool doors = m.count(DoorMark) > 0;
    const bool keys = m.count(KeyMark) > 0;
    if (doors && !keys)
        warnings.push_back({Finding::DoorWithoutKey, cellsOf(m, DoorMark)});
    if (keys && !doors)
        warnings.push_back({Finding::KeyWithoutDoor, cellsOf(m, KeyMark)});
    return warnings;
}

} // namespace

QString Finding::message() const
{
    switch (kind) {
    case ExitUnreachable:
        return LevelFindings::exitUnreachableMessage();
    case ObjectsUnreachable:
        return LevelFindings::objectsUnreachableMessage(int(cells.size()));
    case DoorWithoutKey:
        return LevelFindings::doorWithoutKeyMessage();
    case KeyWithoutDoor:
        return LevelFindings::keyWithoutDoorMessage();
    default:
        break;
    }
    return RuleCheck::message(int(kind));
}

LevelFindings LevelFindings::ofLevel(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return {};
    const Masks masks(store.levelCells(level).data());
    const RuleCheck::Counts counts = countsOf(masks);
    const RuleCheck::ProblemSet set = RuleCheck::problemSet(counts, store.levelDecor(level));
    LevelFindings findings;
    for (int test = 0; test < RuleCheck::kTestCount; ++test) {
        if (set & (1u << test)) {
            const auto kind = Finding::Kind(test);
            findings.problems.push_back({kind, problemCells(kind, masks, counts)});
        }
    }
    findings.warnings = warningsOf(masks);
    return findings;
}

RuleCheck::ProblemSet LevelFindings::problemSet() const
{
    RuleCheck::ProblemSet set = 0;
    for (const Finding &problem : problems)
        set |= RuleCheck::ProblemSet(1u << problem.kind);
    return set;
}

QStringList LevelFindings::problemMessages() const
{
    QStringList list;
    for (const Finding &problem : problems)
        list << problem.message();
    return list;
}

QStringList LevelFindings::warningMessages() const
{
    QStringList list;
    for (const Finding &warning : warnings)
        list << warning.message();
    return list;
}

bool LevelFindings::sameMessages(const LevelFindings &other) const
{
    auto same = [](const std::vector<Finding> &a, const std::vector<Finding> &b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i].kind != b[i].kind)
                return false;
            // Only this message names how many cells it is about.
            if (a[i].kind == Finding::ObjectsUnreachable && a[i].cells.size() != b[i].cells.size())
                return false;
        }
        return true;
    };
    return same(problems, other.problems) && same(warnings, other.warnings);
}

QString LevelFindings::exitUnreachableMessage()
{
    return QStringLiteral("La sortie ne peut pas être atteinte depuis l'entrée");
}

QString LevelFindings::objectsUnreachableMessage(int count)
{
    if (count == 1)
        return QStringLiteral("1 objet ne peut pas être atteint");
    return QStringLiteral("%1 objets ne peuvent pas être atteints").arg(count);
}

QString LevelFindings::doorWithoutKeyMessage()
{
    return QStringLiteral("Porte sans clé");
}

QString LevelFindings::keyWithoutDoorMessage()
{
    return QStringLiteral("Clé sans porte");
}

} // namespace Vortalis
