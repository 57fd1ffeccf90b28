/*
 * Answers questions about cell codes, menu items, decors and palette colours from constant tables.
 * One list ties each code to its tile column and rule roles; it is expanded at compile time into a
 * table indexed by byte for the forward lookups, and scanned for the way back from column to code.
 * The menu table is searched in both directions too, by group and index or by code. Nothing here
 * changes at run time, so the functions can be called in any order. A code, column, menu index or
 * colour that the tables lack gives a fallback value, not an error.
 */
#include "catalogue.h"

#include <array>

namespace Vortalis::Catalogue {

namespace {

struct CodeEntry
{
    char code;
    int tileColumn;
    unsigned roles;
};

// Column 9 is absent because it is kStartTileColumn, which no code draws. Codes and columns must
// both stay unique: a repeated code would overwrite the earlier entry in kTable, and a repeated
// column would hide the later code from codeOfTileColumn.
constexpr CodeEntry kCodes[] = {
        {' ', 0, NoRole},
        {'m', 1, NoRole},
        {'v', 2, ObjectColumn},
        {'e', 3, Enemy},
        {'E', 4, Enemy},
        {'T', 5, ObjectColumn},
        {'c', 6, ObjectColumn},
        {'p', 7, ObjectColumn},
        {'t', 8, VisionPoint},
        {'k', 10, Trap | ObjectColumn},
        {'G', 11, Enemy},
        {'b', 12, Bonus | ObjectColumn},
        {'f', 13, Enemy | Fireball | FireColumn},
        {'-', 14, Mine | ObjectColumn},
        {'1', 15, Teleporter1 | ObjectColumn},
        {'2', 16, Teleporter2 | ObjectColumn},
        {'3', 17, Teleporter3 | ObjectColumn},
        {'4', 18, Teleporter4 | ObjectColumn},
        {'g', 19, Enemy},
};

// Both arrays start zeroed, so a byte that kCodes does not list reads as floor with no role. The
// casts to unsigned char matter where plain char is signed: bytes from 0x80 up would otherwise be
// negative indexes.
struct CodeTable
{
    std::array<int, 256> column{};
    std::array<unsigned, 256> roles{};
    constexpr CodeTable()
    {
        for (const auto &e : kCodes) {
            column[static_cast<unsigned char>(e.code)] = e.tileColumn;
            roles[static_cast<unsigned char>(e.code)] = e.roles;
        }
    }
};
constexpr CodeTable kTable;

// Group and index together are the key, since the numbering restarts in each submenu: index 1
// exists in all three groups. The order is the menu's own, so submenu items have to stay right
// after their head.
constexpr ObjectMenuItem kMenu[] = {
        {MenuGroup::Obj, 1, "Sol", "F1", ' '},
        {MenuGroup::Obj, 2, "Mur", "F2", 'm'},
        {MenuGroup::Obj, 3, "Vie", "F3", 'v'},
        {MenuGroup::Obj, 4, "Garde normal", "F4", 'e'},
        {MenuGroup::Obj, 5, "Gardien", "F5", 'E'},
        {MenuGroup::Obj, 6, "Tireur d'\xc3\xa9lite", "F6", 'T'},
        {MenuGroup::Obj, 7, "Cl\xc3\xa9", "F7", 'c'},
        {MenuGroup::Obj, 8, "Porte", "F8", 'p'},
        {MenuGroup::Obj, 9, "T\xc3\xa9l\xc3\xa9porteur", "", '\0', true},
        {MenuGroup::ObjTele, 1, "Teleport A point 1", "Ctrl+F1", '1'},
        {MenuGroup::ObjTele, 2, "Teleport A point 2", "Ctrl+F2", '2'},
        {MenuGroup::ObjTele, 3, "Teleport B point 1", "Ctrl+F3", '3'},
        {MenuGroup::ObjTele, 4, "Teleport B point 2", "Ctrl+F4", '4'},
        {MenuGroup::Obj, 10, "Vision Tireur d'\xc3\xa9lite", "F9", 't'},
        {MenuGroup::Obj, 11, "Piege", "F11", 'k'},
        {MenuGroup::Obj, 12, "Gardes", "", '\0', true},
        {MenuGroup::ObjGarde, 0, "Horizontaux", "Ctrl+H", 'G'},
        {MenuGroup::ObjGarde, 1, "Verticaux", "Ctrl+V", 'g'},
        {MenuGroup::Obj, 13, "Niveau Bonus", "Ctrl+B", 'b'},
        {MenuGroup::Obj, 14, "Boules de feu", "Ctrl+F11", 'f'},
        {MenuGroup::Obj, 15, "Mine", "F12", '-'},
};

// The position is the decor number, so Volcan has to stay at 2 to agree with kFireDecor.
constexpr const char *kDecors[kDecorCount] = {
        "Chateau", "Douves",  "Volcan",  "Foret",      "Hangar",
        "Neige",   "Automne", "Etoiles", "Tchernobyl", "D\xc3\xa9sert",
};

// The position is the colour index; the names in paletteColourName follow the same order and have
// to change with it.
constexpr Rgb kPalette[kPaletteSize] = {
        rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
        rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
        rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
};

} // namespace

int tileColumn(char code)
{
    return kTable.column[static_cast<unsigned char>(code)];
}

unsigned roles(char code)
{
    return kTable.roles[static_cast<unsigned char>(code)];
}

// Column 10 gives 'k', while 9 and 25 match no entry and give floor.
char codeOfTileColumn(int column)
{
    for (const auto &e : kCodes) {
        if (e.tileColumn == column)
            return e.code;
    }
    return ' ';
}

// A submenu head such as Obj 9 is found, but its '\0' code is turned into nothing, the same answer
// as for an unknown index.
std::optional<char> codeOfMenuItem(MenuGroup group, int index)
{
    for (const auto &item : kMenu) {
        if (item.group == group && item.index == index)
            return item.code ? std::optional<char>(item.code) : std::nullopt;
    }
    return std::nullopt;
}

// The count may be left out by passing null. The table is static, so the pointer stays valid for
// the whole run.
const ObjectMenuItem *objectMenuItems(int *count)
{
    if (count)
        *count = int(std::size(kMenu));
    return kMenu;
}

const ObjectMenuItem *menuItemOfCode(char code)
{
    // The submenu heads carry no code, so '\0' must not find them.
    if (code == '\0')
        return nullptr;
    for (const auto &item : kMenu) {
        if (item.code == code)
            return &item;
    }
    return nullptr;
}

// Floor is spelled out because a lone space would be invisible in a tooltip.
QString codeText(char code)
{
    return code == ' ' ? QStringLiteral("espace") : QString(QLatin1Char(code));
}

// A head is left out first, since its '\0' code would otherwise end up in the text.
QString describedItem(const ObjectMenuItem &item)
{
    if (item.submenuHead)
        return QString();
    return QString::fromUtf8(item.caption) + QStringLiteral(" \u2014 code ") + codeText(item.code);
}

const char *decorName(int decor)
{
    return (decor >= 0 && decor < kDecorCount) ? kDecors[decor] : nullptr;
}

bool fireAllowed(int decor)
{
    return decor == kFireDecor;
}

// The decor is not checked here. 'k' in decor 2 gives 10 + 20 x 2 = 50.
int sheetCell(char code, int decor)
{
    return tileColumn(code) + kSheetColumns * decor;
}

Rgb paletteColour(int index)
{
    return (index >= 0 && index < kPaletteSize) ? kPalette[index] : kPalette[0];
}

QString paletteColourName(int index)
{
    static const char *const names[kPaletteSize] = {
            "noir",        "bleu foncé", "vert foncé", "cyan foncé", "rouge foncé", "magenta foncé",
            "jaune foncé", "gris clair", "gris foncé", "bleu",       "vert",        "cyan",
            "rouge",       "magenta",    "jaune",      "blanc",
    };
    return (index >= 0 && index < kPaletteSize) ? QString::fromUtf8(names[index]) : QString();
}

// Only the low 24 bits are compared, so 0x00FF0000 finds index 12 although the table's entries are
// opaque. The value for no match is one past the last index, and paletteColour turns it into
// black.
int paletteIndex(Rgb colour)
{
    for (int i = 0; i < kPaletteSize; ++i) {
        if ((kPalette[i] & 0xffffffu) == (colour & 0xffffffu))
            return i;
    }
    return kNoPaletteIndex;
}

} // namespace Vortalis::Catalogue
