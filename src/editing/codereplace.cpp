/*
 * Reads the cell code a user typed, names a code for display, and counts the cells that hold it.
 * parseCode() takes a single character as the code itself and looks up longer text among the
 * captions of the Objet menu, while codeName() goes the other way. Both forms of count() read the
 * store without changing it, and countText() words their result. Nothing is kept between calls.
 */
#include "codereplace.h"

#include "document/catalogue.h"
#include "document/cellset.h"
#include "document/levelstore.h"
#include "document/windows1252.h"
#include "levelsearch.h"

#include <algorithm>

namespace Vortalis::CodeReplace {

namespace {

QString quoted(const QString &text)
{
    return QStringLiteral("« %1 »").arg(text);
}

QString codeText(char code)
{
    return Windows1252::toUnicode(QByteArrayView(&code, 1));
}

} // namespace

std::optional<char> parseCode(const QString &text, QString *error)
{
    // Sets the reason when the caller asked for one and returns the empty result, so that a null
    // `error` is accepted by each check below.
    const auto refuse = [error](const QString &reason) -> std::optional<char> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (text.isEmpty())
        return refuse(QStringLiteral("le code est vide : choisissez un objet ou tapez un "
                                     "caractère"));
    // One character is a code, even one that also starts a name: a space is floor, "m" wall.
    if (text.size() == 1) {
        const QChar ch = text.at(0);
        const char code = Windows1252::fromUnicode(ch);
        // fromUnicode() answers '?' for a character it cannot hold, so a '?' is accepted only when
        // it is what the user typed.
        if (code == '?' && ch != QLatin1Char('?'))
            return refuse(QStringLiteral("%1 n'est pas un caractère d'un octet").arg(quoted(text)));
        // Compared as unsigned: where char is signed, a code such as 0xE9 would be negative and be
        // refused as a control character.
        if (uchar(code) < 0x20 || uchar(code) == 0x7f)
            return refuse(QStringLiteral("un caractère de contrôle ne peut pas être un code de "
                                         "case"));
        return code;
    }
    // Trimmed only now, after the one-character case, where a single space is a valid code. Both
    // sides of the comparison below are folded, and the first item that matches wins.
    const QString key = LevelSearch::fold(text.trimmed());
    int count = 0;
    const Catalogue::ObjectMenuItem *items = Catalogue::objectMenuItems(&count);
    for (int k = 0; k < count; ++k) {
        // A submenu head is passed over even when its caption matches, because only the items
        // under it stand for a code here.
        if (!items[k].submenuHead && LevelSearch::fold(QString::fromUtf8(items[k].caption)) == key)
            return items[k].code;
    }
    // A surrogate pair is one character the code page cannot hold either.
    if (text.size() == 2 && text.at(0).isHighSurrogate())
        return refuse(QStringLiteral("%1 n'est pas un caractère d'un octet").arg(quoted(text)));
    return refuse(QStringLiteral("%1 n'est ni un code d'un caractère ni un objet du menu Objet")
                          .arg(quoted(text)));
}

QString codeName(char code)
{
    // The first choice is the menu's caption; without an item for the code the character itself is
    // quoted, converted from its single byte.
    if (const Catalogue::ObjectMenuItem *item = Catalogue::menuItemOfCode(code))
        return QString::fromUtf8(item->caption);
    return quoted(codeText(code));
}

QString sameCodeError(char from, char to)
{
    if (from != to)
        return {};
    return QStringLiteral("chercher et remplacer par le même code (%1) ne changerait rien")
            .arg(codeName(from));
}

Count count(const LevelStore &store, char code, const std::vector<int> &levels)
{
    // The copy is sorted so that unique() can drop repeats: levels 3, 1, 3 are counted as 1 and 3,
    // and the cells of level 3 only once.
    std::vector<int> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    Count total;
    for (const int level : sorted) {
        if (level < 0 || level >= store.levelCount())
            continue;
        const QByteArrayView cells = store.levelCells(level);
        const int found = int(std::count(cells.begin(), cells.end(), code));
        total.cells += found;
        total.levels += found > 0 ? 1 : 0;
    }
    return total;
}

Count count(const LevelStore &store, char code, int level, const CellSet &cells)
{
    Count total;
    if (level < 0 || level >= store.levelCount())
        return total;
    // The cells of the level that hold the code, intersected with the given set; cells of the set
    // with another code add nothing.
    total.cells = CellSet::ofCode(store, level, code).intersectionCount(cells);
    total.levels = total.cells > 0 ? 1 : 0;
    return total;
}

QString countText(Count count)
{
    // Only the cells are looked at: without one the number of levels is not mentioned.
    if (count.cells == 0)
        return QStringLiteral("aucune case");
    return QStringLiteral("%1 %2 dans %3 %4")
            .arg(count.cells)
            .arg(count.cells == 1 ? QStringLiteral("case") : QStringLiteral("cases"))
            .arg(count.levels)
            .arg(count.levels == 1 ? QStringLiteral("niveau") : QStringLiteral("niveaux"));
}

} // namespace Vortalis::CodeReplace
