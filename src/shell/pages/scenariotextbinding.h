#pragma once

#include "document/scenariorecords.h"

#include <QColor>

#include <vector>

class QTextDocument;

// The rich-text document of the scenario editor seen as the spans and operations of the
// scenario records: reading it without touching it, and filling it afresh. No widgets, no
// message boxes.
namespace Vortalis::ScenarioTextBinding {

// The content first to last. A paragraph break, which the document holds as one position,
// comes as its line-end character followed by an end of paragraph, both in the break's colour:
// the character format the document keeps for the block that follows it. The separator after
// the last block is not content. Text without a colour of its own has defaultColour.
// Characters that Windows-1252 cannot hold become '?'; a line separator (Shift+Enter) counts
// as a paragraph break so that the line stays broken.
std::vector<ScenarioRecords::Span> read(const QTextDocument &document, const QColor &defaultColour);
// The same without a copy of each text: the spans' texts point into *storage and are valid
// while it lives unchanged.
std::vector<ScenarioRecords::Span> read(const QTextDocument &document, const QColor &defaultColour,
                                        QByteArray *storage);

// Empties the document and applies the operations in one edit block, each text as one run and
// each break with its colour, without leaving them on the undo stack. Returns the colour the
// operations leave for typing (the last colour set; defaultColour when none is set).
QColor apply(QTextDocument &document, const std::vector<ScenarioRecords::Operation> &operations,
             const QColor &defaultColour);

// Makes every character of the document one the game shows (ScenarioCharacters::forGame),
// each run keeping its format; returns the characters refused and left out, each once.
QString makeFitForGame(QTextDocument &document);

} // namespace Vortalis::ScenarioTextBinding
