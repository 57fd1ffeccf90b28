#pragma once

#include "maptool.h"

// The replace command: one cell code by another, in every level or in those a list names.
namespace Vortalis::MapTool {

int runReplace(const Invocation &invocation);

extern const Command kReplaceCommand;

} // namespace Vortalis::MapTool
