#pragma once

#include "maptool.h"

// Commands that look at levels as the map page does: check, render and tiles.
namespace Vortalis::MapTool {

int runCheck(const QStringList &arguments);
int runRender(const QStringList &arguments);
int runTiles(const QStringList &arguments);

extern const Command kCheckCommand;
extern const Command kRenderCommand;
extern const Command kTilesCommand;

} // namespace Vortalis::MapTool
