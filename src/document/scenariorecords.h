#pragma once

#include "catalogue.h"

#include <QByteArray>

#include <vector>

namespace Vortalis::ScenarioRecords {

// A scenario as an editor holds it, read first to last: runs of characters in one colour
// (Windows-1252 bytes; control characters such as a paragraph's line-end are allowed and
// dropped when stored), and ends of paragraph, which carry a colour but no character.
// A paragraph break is a run holding its line-end character followed by an end of paragraph,
// both in the break's colour.
struct Span
{
    enum Kind { Text, ParagraphEnd };
    Kind kind = Text;
    QByteArray text; // Text only
    Rgb colour = 0;
};

struct Encoded
{
    std::vector<QByteArray> lines; // at most 1000; the lines after them are empty
    bool truncated = false; // the text needed more than 1000 lines; its end was not kept
};

// Editor content to the scenario lines of a level (colour records and break records).
Encoded encode(const std::vector<Span> &content);

// What an editor does to show the lines, in order. Consecutive characters of one record come
// as one InsertText, so an editor can insert whole runs.
struct Operation
{
    enum Kind { SetColour, InsertText, InsertBreak };
    Kind kind = SetColour;
    Rgb colour = 0; // SetColour
    QByteArray text; // InsertText: Windows-1252 bytes
};

// Colour in which a record of index 16 or above is shown: not in the palette, so that it is
// stored again with index 16.
Rgb offPaletteColour();

// Scenario lines of a level (line 0 first, empty lines included) to editor operations. The
// operations end with SetColour to palette colour 15.
std::vector<Operation> decode(const std::vector<QByteArray> &lines);

// Prefix of a colour record: sign position, index, comma and opening quote (" 4,\"").
QByteArray prefix(int colourIndex);
inline constexpr char kBreakRecord[] = "-1,\"\"";
constexpr int kMaxLineBeforeQuote = 80;

} // namespace Vortalis::ScenarioRecords
