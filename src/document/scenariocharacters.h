#pragma once

#include <QString>
#include <QStringView>

// What of a typed or pasted text can go into a scenario: the game shows code page 437 alone,
// and the map file reaches it only through the accented letters and signs of its table, so
// everything else would come out as another character. No widgets.
namespace Vortalis::ScenarioCharacters {

// True when the game shows the character as the editor does: printable ASCII but the double
// quote, which a scenario line cannot hold, and the letters and signs of the map file's code
// page table. Line breaks are not characters of a line.
bool isShown(char32_t character);

// What the game shows in place of a typographic character French writing uses and the code
// page lacks (’ and every quotation mark, " « » included, become ', œ becomes oe, € becomes
// EUR, a non-breaking space a space); empty
// when the character has no replacement.
QStringView replacement(char32_t character);

struct Filtered
{
    QString text; // what can be stored, replacements made, refused characters left out
    QString refused; // each refused character once, in the order met
};

// Text made fit for a scenario. Line breaks (\n, \r, the paragraph and line separators) pass
// as they are; decomposed accents are joined to their letters first.
Filtered forGame(QStringView text);

// The short message that names refused characters; empty when none was refused.
QString refusalMessage(const QString &refused);

} // namespace Vortalis::ScenarioCharacters
