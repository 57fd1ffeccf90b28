#pragma once

namespace Vortalis {
class LevelStore;
}

// Moving whole levels through the store's tables to open or close a gap. The level count is the
// caller's: insertion counts the new level by listing it, deletion by unlisting the last one.
namespace Vortalis::LevelShift {

// Levels 998 down to index move up one place (level 999's content is lost) and index becomes
// blank. Refused (false, nothing changes) for an index outside 0..998.
bool insertBlankLevel(LevelStore &store, int index);

// Levels index + 1 up to 999 move down one place and index 999 becomes blank, so that every
// level beyond the count stays blank even when the document held all 1000 levels. Refused
// (false, nothing changes) for an index outside 0..999.
bool removeLevel(LevelStore &store, int index);

} // namespace Vortalis::LevelShift
