#pragma once

#include <QPointF>
#include <QRect>
#include <QRgb>

#include <optional>

namespace Vortalis {

class LevelStore;
class RandomSource;

// Painting on the map page with the mouse: which events paint, which cell they paint and the
// box that marks it. Page indexes are those of the window's pages; only the map page (2)
// paints. Buttons are Qt::MouseButtons values (1 left, 2 right, 4 middle).
class MapStroke
{
public:
    static constexpr int kMapPage = 2;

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
    RandomSource &randomSource() const { return *mRandom; }

    // A move with the buttons held; a box when a cell was painted.
    std::optional<Box> mouseMove(LevelStore &store, int page, int buttons, QPointF position);
    // A press of one button: the same as a move with that button alone.
    std::optional<Box> mouseDown(LevelStore &store, int page, int button, QPointF position);
    // A release of any button: true when the level must be redrawn; the caller redraws and
    // then calls endStroke.
    static bool mouseUp(int page) { return page == kMapPage; }
    static void endStroke(LevelStore &store);

    // Cell index of a position: floor division by 20, kept within 16 bits.
    static qint16 cellIndex(qreal position);

private:
    RandomSource *mRandom;
};

} // namespace Vortalis
