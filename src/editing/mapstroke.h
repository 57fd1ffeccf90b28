#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace Vortalis {

class Document;
class RandomSource;

// Painting with the mouse: which events paint and which cells they paint. It is told cell
// positions and buttons (Qt::MouseButtons values: 1 left, 2 right, 4 middle); the window
// decides which page paints. A fast drag is reported a few cells apart, so an event paints
// the cells on the straight line from the cell reported before it, each after its own
// density test. A stroke, from the press to the release, is one step of the document's
// history.
class MapStroke
{
public:
    // A cell an event painted.
    struct Box
    {
        QRect rect; // in the drawing area's pixels; may lie outside it
        int row;
        int column;
        bool written; // false when the cell lies outside the grid
    };

    explicit MapStroke(RandomSource &random)
        : mRandom(&random)
    { }
    void setRandomSource(RandomSource &random) { mRandom = &random; }

    // A move over a cell with the buttons held: the cells painted, in the order of the line
    // from the previous cell to this one (which comes last when painted).
    std::vector<Box> move(Document &document, int buttons, qint16 column, qint16 row);
    // A press of one button opens a stroke, then counts as a move with that button alone.
    std::vector<Box> press(Document &document, int button, qint16 column, qint16 row);
    // Closes the stroke, after the redraw of its release (whose wall repair belongs to it).
    static void end(Document &document);

    // Cell index of a position: floor division by 20, kept within 16 bits.
    static qint16 cellIndex(qreal position);

private:
    // The density test, then the paint; a cell outside the grid only becomes the last cell.
    std::optional<Box> paintCell(Document &document, QPoint cell);

    RandomSource *mRandom;
    // The cell of the stroke's previous event; none before its first.
    std::optional<QPoint> mPrevious;
};

} // namespace Vortalis
