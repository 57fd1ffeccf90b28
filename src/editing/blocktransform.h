#pragma once

#include "document/cellblock.h"

namespace Vortalis {

// Flips and quarter turns of a block of cells. A flip changes no code; a quarter turn makes
// each horizontal guard a vertical one and back, so that a turned patrol keeps its direction
// relative to the room it guards.
class BlockTransform
{
public:
    enum Kind { FlipHorizontal, FlipVertical, TurnClockwise, TurnCounterClockwise };

    // The block transformed; a turned block taller than the grid keeps its top rows only,
    // as it would lie from the top-left corner of the grid.
    static CellBlock apply(const CellBlock &block, Kind kind);
    // Whether the kind swaps the width and the height.
    static bool turns(Kind kind) { return kind == TurnClockwise || kind == TurnCounterClockwise; }
    // The code a quarter turn gives a cell.
    static char turnedCode(char code);
};

} // namespace Vortalis
