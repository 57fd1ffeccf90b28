#pragma once

#include "maptool.h"

// Commands that carry levels to and from the Tiled map editor: export-tmx and import-tmx.
namespace Vortalis::MapTool {

int runExportTmx(const Invocation &invocation);
int runImportTmx(const Invocation &invocation);

extern const Command kExportTmxCommand;
extern const Command kImportTmxCommand;

} // namespace Vortalis::MapTool
