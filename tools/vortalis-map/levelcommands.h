#pragma once

#include "maptool.h"

#include <optional>
#include <vector>

// Commands that carry levels between maps: extract, merge and move.
namespace Vortalis::MapTool {

// The level indexes a list such as "3", "3,5,9", "10-20" or "20-10" names, in its order; the
// map has `count` levels. Nothing, after telling which part is wrong, when the list is not one.
std::optional<std::vector<int>> levelList(const QString &list, int count, const QString &mapPath);

int runExtract(const Invocation &invocation);
int runMerge(const Invocation &invocation);
int runMove(const Invocation &invocation);

extern const Command kExtractCommand;
extern const Command kMergeCommand;
extern const Command kMoveCommand;

} // namespace Vortalis::MapTool
