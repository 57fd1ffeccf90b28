#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace Vortalis {

class CellSet;
class LevelStore;

// Replacing one cell code by another: how the user names a code, how many cells a replace
// would change, and the words that say so. Chercher et remplacer and the map tool's replace
// share them, so that both read a code and count alike.
namespace CodeReplace {

// A code as the user gives it: one character of one byte, or an object's name as the Objet
// menu writes it, without regard to case or accents ("sol", "tireur d'elite"). Nothing, with
// the reason in French, for an empty text, a character of more than one byte, a control
// character or a name no item bears.
std::optional<char> parseCode(const QString &text, QString *error);

// The object's name as the Objet menu writes it ("Tireur d'élite"); for a code no item paints,
// the code in quotes (« x »).
QString codeName(char code);

// Why replacing `from` by `to` would change nothing; empty when they differ.
QString sameCodeError(char from, char to);

struct Count
{
    int cells = 0;
    int levels = 0;
    friend bool operator==(const Count &, const Count &) = default;
};

// The cells holding the code in the levels (indexes of the document, in any order; those that
// are no level of the store count nothing), and how many of the levels hold one.
Count count(const LevelStore &store, char code, const std::vector<int> &levels);
// The cells of one level's set that hold the code.
Count count(const LevelStore &store, char code, int level, const CellSet &cells);

// « 37 cases dans 12 niveaux », « 1 case dans 1 niveau », « aucune case ».
QString countText(Count count);

} // namespace CodeReplace

} // namespace Vortalis
