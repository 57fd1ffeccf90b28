#include "levelfindings.h"

#include "document/catalogue.h"
#include "document/levelstore.h"

#include <array>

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

// Each code that plays a part gets a class of its own, so that a cell costs one look-up; what a
// class plays is read from its marks afterwards, a row at a time.
constexpr int kClassLimit = 20;
using RowMasks = std::array<quint32, kRowCount>;

struct CodeClasses
{
    quint8 classOf[256]{}; // 0: a code that plays no part
    unsigned marksOf[kClassLimit]{};
    int count = 1;

    CodeClasses()
    {
        for (int code = 0; code < 256; ++code) {
            unsigned marks = Catalogue::roles(char(code));
            if (code == 'c')
                marks |= KeyMark;
            if (code == 'p')
                marks |= DoorMark;
            for (char watched : {'v', 'c', 'p', 'b', '1', '2', '3', '4', 't'})
                marks |= code == uchar(watched) ? unsigned(WatchedMark) : 0u;
            if (!marks)
                continue;
            // A catalogue grown past the classes would write beyond them.
            if (count >= kClassLimit)
                qFatal("more codes play a part than the findings have classes for");
            classOf[code] = quint8(count);
            marksOf[count++] = marks;
        }
    }
};

const CodeClasses &codeClasses()
{
    static const CodeClasses classes;
    return classes;
}

// The repaired copy of a level as masks, one per row: the cells that are not wall, and the
// cells of each class. The ring is wall and the start cell floor whatever the level stores, so
// only the inside is read.
struct Masks
{
    RowMasks open{};
    quint32 byClass[kClassLimit][kRowCount]{};
    int classCount[kClassLimit]{};

    explicit Masks(const char *cells)
    {
        const CodeClasses &classes = codeClasses();
        for (int row = 1; row < kRowCount - 1; ++row) {
            const char *codes = cells + row * kColumnCount;
            quint32 openRow = 0;
            for (int column = 1; column < kColumnCount - 1; ++column) {
                const bool start = row == Catalogue::kStartRow && column == Catalogue::kStartColumn;
                const char code = start ? ' ' : codes[column];
                const quint32 bit = quint32(1) << column;
                if (code != 'm')
                    openRow |= bit;
                const int k = classes.classOf[uchar(code)];
                if (k) {
                    byClass[k][row] |= bit;
                    ++classCount[k];
                }
            }
            open[size_t(row)] = openRow;
        }
    }

    // The cells of the classes that have any of the flags.
    RowMasks rows(unsigned flags) const
    {
        const CodeClasses &classes = codeClasses();
        RowMasks masks{};
        for (int k = 1; k < classes.count; ++k) {
            if (!(classes.marksOf[k] & flags) || !classCount[k])
                continue;
            for (int row = 0; row < kRowCount; ++row)
                masks[size_t(row)] |= byClass[k][row];
        }
        return masks;
    }

    int count(unsigned flag) const
    {
        const CodeClasses &classes = codeClasses();
        int n = 0;
        for (int k = 1; k < classes.count; ++k)
            n += (classes.marksOf[k] & flag) ? classCount[k] : 0;
        return n;
    }

    quint32 columns(unsigned flag) const
    {
        quint32 any = 0;
        for (quint32 row : rows(flag))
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
        const quint32 bits = rowMask(row);
        if (!bits)
            continue;
        for (int column = 0; column < kColumnCount; ++column) {
            if (bits & (quint32(1) << column))
                cells.push_back({qint8(row), qint8(column)});
        }
    }
    return cells;
}

std::vector<LevelCell> cellsOf(const Masks &m, unsigned flags)
{
    const RowMasks masks = m.rows(flags);
    return cellsOf([&](int row) { return masks[size_t(row)]; });
}

// The cells each rule broken is about.
std::vector<LevelCell> problemCells(Finding::Kind kind, const Masks &m, const RuleCheck::Counts &c)
{
    using namespace Catalogue;
    switch (kind) {
    case Finding::FireColumn: {
        const quint32 shared = quint32((c.fireColumns & c.objectColumns).to_ulong());
        const RowMasks masks = m.rows(FireColumn | ObjectColumn);
        return cellsOf([&](int row) { return masks[size_t(row)] & shared; });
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

// The runs of open cells of a row that hold a seed: each seed widened a cell each way until
// nothing more is open beside it.
quint32 runsOf(quint32 seeds, quint32 open)
{
    quint32 runs = seeds & open;
    for (;;) {
        const quint32 wider = (runs | (runs << 1) | (runs >> 1)) & open;
        if (wider == runs)
            return runs;
        runs = wider;
    }
}

// Where the player can go, row by row, from the start cell: whole runs of open cells of a row
// at a time, rows handing on to their neighbours, until nothing more is reached.
struct Reach
{
    RowMasks rows{};

    explicit Reach(const Masks &m)
    {
        using namespace Catalogue;
        // The start cell is always open, and so is its run.
        const quint32 start = quint32(1) << kStartColumn;
        rows[kStartRow] = runsOf(start, m.open[kStartRow]);
        const bool pairA = m.count(Teleporter1) > 0 && m.count(Teleporter2) > 0;
        const bool pairB = m.count(Teleporter3) > 0 && m.count(Teleporter4) > 0;
        RowMasks points[4]{};
        if (pairA) {
            points[0] = m.rows(Teleporter1);
            points[1] = m.rows(Teleporter2);
        }
        if (pairB) {
            points[2] = m.rows(Teleporter3);
            points[3] = m.rows(Teleporter4);
        }

        // The rows hold whole runs: only a neighbour's cell that the row has not reached yet
        // brings a run more.
        auto grow = [&](int row) {
            const quint32 open = m.open[size_t(row)];
            const quint32 seeds
                    = (rows[size_t(row - 1)] | rows[size_t(row + 1)]) & open & ~rows[size_t(row)];
            if (!seeds)
                return false;
            rows[size_t(row)] |= runsOf(seeds, open);
            return true;
        };
        // A reached point of a pair reaches every point of the pair's other code.
        auto teleport = [&](const RowMasks &from, const RowMasks &to) {
            bool reached = false;
            bool grew = false;
            for (int row = 0; row < kRowCount; ++row)
                reached = reached || (rows[size_t(row)] & from[size_t(row)]);
            // A point reached this way reaches its run too.
            for (int row = 0; reached && row < kRowCount; ++row) {
                const quint32 seeds = to[size_t(row)] & ~rows[size_t(row)];
                if (!seeds)
                    continue;
                rows[size_t(row)] |= runsOf(seeds, m.open[size_t(row)]);
                grew = true;
            }
            return grew;
        };
        // Down, then up: when the way up finds nothing new, every row agrees with both its
        // neighbours, and only a teleporter can bring more.
        for (bool again = true; again;) {
            for (int row = 1; row < kRowCount - 1; ++row)
                grow(row);
            again = false;
            for (int row = kRowCount - 2; row >= 1; --row)
                again = grow(row) || again;
            if (pairA) {
                again = teleport(points[0], points[1]) || again;
                again = teleport(points[1], points[0]) || again;
            }
            if (pairB) {
                again = teleport(points[2], points[3]) || again;
                again = teleport(points[3], points[2]) || again;
            }
        }
    }

    bool has(int row, int column) const { return rows[size_t(row)] & (quint32(1) << column); }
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
    const RowMasks watched = m.rows(WatchedMark);
    std::vector<LevelCell> enclosed
            = cellsOf([&](int row) { return watched[size_t(row)] & ~reach.rows[size_t(row)]; });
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
