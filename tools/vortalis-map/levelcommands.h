#pragma once

#include "maptool.h"

// Commands that carry levels between maps: extract, merge and move.
namespace Vortalis::MapTool {

int runExtract(const Invocation &invocation);
int runMerge(const Invocation &invocation);
int runMove(const Invocation &invocation);

extern const Command kExtractCommand;
extern const Command kMergeCommand;
extern const Command kMoveCommand;

} // namespace Vortalis::MapTool
