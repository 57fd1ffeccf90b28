#include "rulecheck.h"

#include "document/catalogue.h"
#include "document/levelstore.h"

namespace Vortalis::RuleCheck {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

bool repairOuterWall(LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return false;
    for (int row = 0; row < kRowCount; ++row) {
        store.setCell(level, row, 0, 'm');
        store.setCell(level, row, kColumnCount - 1, 'm');
    }
    store.setCell(level, Catalogue::kStartRow, Catalogue::kStartColumn, ' ');
    const QByteArray wall(kColumnCount, 'm');
    store.setMapRow(level, 0, wall);
    store.setMapRow(level, kRowCount - 1, wall);
    return true;
}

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

Counts count(const LevelStore &store, int level)
{
    Counts c;
    if (!LevelStore::isLevelIndex(level))
        return c;
    for (int row = 0; row < kRowCount; ++row) {
        const QByteArrayView cells = store.mapRow(level, row);
        for (int column = 0; column < kColumnCount && column < cells.size(); ++column) {
            const unsigned roles = Catalogue::roles(cells[column]);
            if (roles == Catalogue::NoRole)
                continue;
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
                c.objectColumns.set(column);
            if (roles & Catalogue::FireColumn)
                c.fireColumns.set(column);
        }
    }
    return c;
}

QStringList problems(const Counts &c, int decor)
{
    QStringList list;
    if ((c.fireColumns & c.objectColumns).any())
        list << fireColumnMessage();
    if (c.enemies > 50)
        list << QStringLiteral("Le nombre d'enemi est trop important veuiller vous limiter à 50.");
    if (c.visionPoints > 100)
        list << QStringLiteral("Le nombre de points de vision de tireur l'élite est trop "
                               "important veuiller vous limiter à 100.");
    if (c.traps > 50)
        list << QStringLiteral(
                "Le nombre de pieges est trop important veuiller vous limiter à 50.");
    if (c.mines > 100)
        list << QStringLiteral(
                "Le nombre de mines est trop important veuiller vous limiter à 100.");
    if (c.bonuses > 1)
        list << QStringLiteral("Un seul niveau bonus est autorisé");
    if (misplacedFire(c, decor))
        list << misplacedFireMessage();
    for (int count : c.teleporters) {
        if (count > 1) {
            list << QStringLiteral("Un seul teleporteur de chaque type est autorisé");
            break;
        }
    }
    if (c.teleporters[0] != c.teleporters[1])
        list << QStringLiteral("Point de sortie du teleporteur A requis.");
    if (c.teleporters[2] != c.teleporters[3])
        list << QStringLiteral("Point de sortie du teleporteur B requis.");
    return list;
}

QStringList problems(const LevelStore &store, int level)
{
    if (!LevelStore::isLevelIndex(level))
        return {};
    return problems(count(store, level), store.levelDecor(level));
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
