#pragma once

#include "maptool.h"

// Commands over the map file alone: convert and info.
namespace Vortalis::MapTool {

int runConvert(const Invocation &invocation);
int runInfo(const Invocation &invocation);

extern const Command kConvertCommand;
extern const Command kInfoCommand;

} // namespace Vortalis::MapTool
