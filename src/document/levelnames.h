#pragma once

#include <QString>

// The names under which the user sees a level: the level tree and the map tool's reports
// say the same thing.
namespace Vortalis::LevelNames {

// The level number in at least three digits ("003", "042", "1000").
QString paddedNumber(int number);
// "Niveau 003": the level's node in the tree, and the heading of its problems in a report.
QString levelText(int number);

} // namespace Vortalis::LevelNames
