#pragma once

#include "mappaste.h"
#include "maptool.h"

#include <utility>

namespace Vortalis {

// Places a block taken from the clipboard: it floats with its top-left cell under the pointer,
// outlined in dashes, until a left press on a cell puts it there as one step of the document.
// Escape, another tool or a hidden page give it up.
class PasteTool : public MapTool
{
public:
    const MapPaste &state() const { return mPaste; }
    // The floating block, for a flip, a turn or a push of the arrow keys.
    MapPaste &floatingPaste() { return mPaste; }
    // Starts floating with the top-left cell at `at`, a cell of the grid. A stamp floats
    // `again`: each press places it and it floats on until given up.
    void start(CellBlock block, QPoint at, bool again = false);
    // Where the last paste landed within the grid, once; nothing when none did since.
    std::optional<QRect> takePlaced() { return std::exchange(mPlaced, std::nullopt); }
    bool placed() const { return mPlaced.has_value(); }

    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &host, const MapToolEvent &event) override;
    void release(MapToolHost &, const MapToolEvent &) override { }
    void cancel() override { mPaste.cancel(); }
    bool busy() const override { return mPaste.active(); }
    std::optional<QRect> selection() const override;
    Floating floating() const override;
    bool showsBrush() const override { return false; }
    bool redrawsAtRelease() const override { return mPlaced.has_value() || mStamped; }

private:
    MapPaste mPaste;
    bool mAgain = false;
    bool mStamped = false; // placed by the press of the gesture under way, floating again
    std::optional<QRect> mPlaced;
};

} // namespace Vortalis
