#pragma once

#include <QRect>
#include <QRgb>

#include <optional>

namespace Vortalis {

class Document;
class RandomSource;

// Painting with the mouse: which events paint, which cell they paint and the box that marks
// it. It is told cell positions and buttons (Qt::MouseButtons values: 1 left, 2 right,
// 4 middle); the window decides which page paints. A stroke, from the press to the release,
// is one step of the document's history.
class MapStroke
{
public:
    struct Box
    {
        QRect rect; // in the drawing area's pixels; may lie outside it
        QRgb colour;
        int row;
        int column;
        bool written; // false when the cell lies outside the grid
    };

    explicit MapStroke(RandomSource &random)
        : mRandom(&random)
    { }
    void setRandomSource(RandomSource &random) { mRandom = &random; }

    // A move over a cell with the buttons held; a box when the cell was painted.
    std::optional<Box> move(Document &document, int buttons, qint16 column, qint16 row);
    // A press of one button opens a stroke, then counts as a move with that button alone.
    std::optional<Box> press(Document &document, int button, qint16 column, qint16 row);
    // Closes the stroke, after the redraw of its release (whose wall repair belongs to it).
    static void end(Document &document);

    // Cell index of a position: floor division by 20, kept within 16 bits.
    static qint16 cellIndex(qreal position);

private:
    RandomSource *mRandom;
};

} // namespace Vortalis
