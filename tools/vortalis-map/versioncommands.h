#pragma once

#include "maptool.h"

// Commands for maps kept under version control: diff, text (git's textconv) and merge3 (git's
// merge driver).
namespace Vortalis::MapTool {

int runDiff(const Invocation &invocation);
int runText(const Invocation &invocation);
int runMerge3(const Invocation &invocation);

extern const Command kDiffCommand;
extern const Command kTextCommand;
extern const Command kMerge3Command;

} // namespace Vortalis::MapTool
