#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace Vortalis {

// A colour as 0xAARRGGBB, the layout of QRgb, without depending on Qt Gui.
using Rgb = quint32;
constexpr Rgb rgb(int r, int g, int b)
{
    return 0xff000000u | (quint32(r & 0xff) << 16) | (quint32(g & 0xff) << 8) | quint32(b & 0xff);
}

} // namespace Vortalis

namespace Vortalis::Catalogue {

// Rule-check roles of a cell code, as flags.
enum Role : unsigned {
    NoRole = 0,
    Enemy = 1u << 0,
    VisionPoint = 1u << 1,
    Trap = 1u << 2,
    Mine = 1u << 3,
    Bonus = 1u << 4,
    Fireball = 1u << 5,
    Teleporter1 = 1u << 6,
    Teleporter2 = 1u << 7,
    Teleporter3 = 1u << 8,
    Teleporter4 = 1u << 9,
    ObjectColumn = 1u << 10,
    FireColumn = 1u << 11,
};

constexpr int kStartRow = 1;
constexpr int kStartColumn = 1;
constexpr int kStartTileColumn = 9;
constexpr int kDecorCount = 10;
constexpr int kFireDecor = 2;
constexpr int kSheetColumns = 20;
constexpr int kSheetRows = 20;
constexpr int kCellPixels = 20;
constexpr int kPaletteSize = 16;
constexpr int kNoPaletteIndex = 16;

// Tile column of a code; 0 (floor) for any character the vocabulary does not list.
int tileColumn(char code);
unsigned roles(char code);
// The code drawn with a tile column: the inverse of tileColumn for the listed codes. The start
// tile (column 9) and columns outside 0..19 give floor, which the start cell always is.
char codeOfTileColumn(int column);

// Menu groups that select a brush.
enum class MenuGroup { Obj, ObjGarde, ObjTele };

// Code selected by an object-menu item; nothing for the submenu heads and for indexes the
// group does not have.
std::optional<char> codeOfMenuItem(MenuGroup group, int index);

// One entry of the object menus, top to bottom as the menu lists them.
struct ObjectMenuItem
{
    MenuGroup group;
    int index;
    const char *caption; // UTF-8
    const char *shortcut; // QKeySequence portable text; empty for none
    char code; // '\0' for a submenu head
    // A head opens a submenu of the items of another group that follow it, and selects
    // nothing itself.
    bool submenuHead = false;
};
// Items of the "&Objet" menu in menu order; submenu items follow their head.
const ObjectMenuItem *objectMenuItems(int *count);
// The item whose choice makes a code the brush; nullptr for a code no item selects.
const ObjectMenuItem *menuItemOfCode(char code);

// A code as the user reads it where it is shown: the character itself, "espace" for floor.
QString codeText(char code);
// What an object item says of itself where the user meets it (a tooltip, the tool's help):
// "Mur — code m". Empty for a submenu head.
QString describedItem(const ObjectMenuItem &item);

// Decor name in UTF-8 for 0..9; nullptr otherwise.
const char *decorName(int decor);
bool fireAllowed(int decor);

// Tile-sheet cell number: tile column + 20 x decor.
int sheetCell(char code, int decor);

Rgb paletteColour(int index); // 0..15; black for any other index
int paletteIndex(Rgb colour); // lowest matching index, 16 for none (alpha ignored)
// The colour's name in French, for the swatch that shows it ("rouge foncé"); empty for any
// other index.
QString paletteColourName(int index);

} // namespace Vortalis::Catalogue
