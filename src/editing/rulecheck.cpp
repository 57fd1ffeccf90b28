#include "rulecheck.h"

#include "document/catalogue.h"

#include <algorithm>

namespace Vortalis::RuleCheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The roles of every byte, looked up once: a level is 768 lookups, and the status of a map
// makes up to a thousand levels of them.
const std::array<unsigned, 256> &roleTable()
{
    static const std::array<unsigned, 256> table = [] {
        std::array<unsigned, 256> t{};
        for (int code = 0; code < 256; ++code)
            t[size_t(code)] = Catalogue::roles(char(code));
        return t;
    }();
    return table;
}

Cells cellsOf(const LevelStore &store, int level)
{
    Cells cells;
    for (int row = 0; row < kRowCount; ++row) {
        const QByteArrayView text = store.mapRow(level, row);
        char *line = cells.data() + row * kColumnCount;
        std::fill(line, line + kColumnCount, ' ');
        std::copy_n(text.data(), std::min<qsizetype>(text.size(), kColumnCount), line);
    }
    return cells;
}

} // namespace

void repairOuterWall(Cells &cells)
{
    for (int row = 0; row < kRowCount; ++row) {
        cells[size_t(row * kColumnCount)] = 'm';
        cells[size_t(row * kColumnCount + kColumnCount - 1)] = 'm';
    }
    cells[size_t(Catalogue::kStartRow * kColumnCount + Catalogue::kStartColumn)] = ' ';
    std::fill_n(cells.begin(), kColumnCount, 'm');
    std::fill_n(cells.end() - kColumnCount, kColumnCount, 'm');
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
    const std::array<unsigned, 256> &table = roleTable();
    Counts c;
    for (int i = 0; i < kRowCount * kColumnCount; ++i) {
        const unsigned roles = table[static_cast<unsigned char>(cells[size_t(i)])];
        // Most cells are floor or wall.
        if (roles == Catalogue::NoRole)
            continue;
        const int column = i % kColumnCount;
        c.enemies += (roles & Catalogue::Enemy) ? 1 : 0;
        c.visionPoints += (roles & Catalogue::VisionPoint) ? 1 : 0;
        c.traps += (roles & Catalogue::Trap) ? 1 : 0;
        c.mines += (roles & Catalogue::Mine) ? 1 : 0;
        c.bonuses += (roles & Catalogue::Bonus) ? 1 : 0;
        c.fireballs += (roles & Catalogue::Fireball) ? 1 : 0;
        c.teleporters[0] += (roles & Catalogue::Teleporter1) ? 1 : 0;
        c.teleporters[1] += (roles & Catalogue::Teleporter2) ? 1 : 0;
        c.teleporters[2] += (roles & Catalogue::Teleporter3) ? 1 : 0;
        c.teleporters[3] += (roles & Catalogue::Teleporter4) ? 1 : 0;
        if (roles & Catalogue::ObjectColumn)
            c.objectColumns.set(size_t(column));
        if (roles & Catalogue::FireColumn)
            c.fireColumns.set(size_t(column));
    }
    return c;
}

Counts count(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return {};
    return count(cellsOf(store, level));
}

ProblemSet problemSet(const Counts &c, int decor)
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
    Cells cells = cellsOf(store, level);
    repairOuterWall(cells);
    return problemSet(count(cells), store.levelDecor(level));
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

QString closingSentence()
{
    return QStringLiteral(
            "La carte ne peut pas etre executée tant que le(s) probleme(s) ne sera pas resolu");
}

} // namespace Vortalis::RuleCheck
