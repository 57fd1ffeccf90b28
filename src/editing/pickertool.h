#pragma once

#include "maptool.h"

namespace Vortalis {

// The right button's tool, whatever tool the left one has: a press on a cell picks its code
// for the brush. The start cell counts as floor, whatever the level holds there until its next
// redraw.
class PickerTool : public MapTool
{
public:
    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &, const MapToolEvent &) override { }
    void release(MapToolHost &, const MapToolEvent &) override { }
};

} // namespace Vortalis
