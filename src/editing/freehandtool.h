#pragma once

#include "maptool.h"

namespace Vortalis {

// Painting by hand with the left button: each event the pointer is reported in may paint the
// cell under it, at the brush's density, unless it is the cell painted last; a painted cell
// gets a box in a random colour until the release redraws the level. Only the left button
// alone paints. A stroke, from the press to the release, is one step of the history.
class FreeHandTool : public MapTool
{
public:
    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &host, const MapToolEvent &event) override;
    void release(MapToolHost &host, const MapToolEvent &event) override;
    void cancel() override;

    // The cell painted last in this stroke (LastCellX, LastCellY); (-1, -1) between strokes.
    QPoint lastCell() const { return mLastCell; }

private:
    void paint(MapToolHost &host, Qt::MouseButtons buttons, QPoint cell);

    QPoint mLastCell{-1, -1};
};

} // namespace Vortalis
