#pragma once

#include "levelstore.h"

#include <utility>
#include <vector>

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

// The level at `from` goes to index `to`, the levels between moving one place towards `from`.
// Only the levels between move, and their scenario lines move without a copy. Refused (false,
// nothing changes) when either index lies outside 0..999.
bool moveLevel(LevelStore &store, int from, int to);

// Where the level at `index` is after moveLevel(from, to): the moved level goes to `to`, those
// between shift one place towards `from`, the others stay.
int movedIndex(int index, int from, int to);

// `levels.size()` levels come in at index onwards, the later ones moving up as far (what would
// move beyond index 999 is lost). Refused (false, nothing changes) when they would not all fit
// in 0..999.
bool insertLevels(LevelStore &store, int index, std::vector<LevelStore::LevelContent> levels);

// The `count` levels from index on leave (their content moves out, in order), the later ones
// moving down and the last `count` indexes becoming blank. Refused (empty, nothing changes)
// when the range leaves 0..999.
std::vector<LevelStore::LevelContent> removeLevels(LevelStore &store, int index, int count);

// Levels chosen anywhere, given by their indexes in ascending order without repeats: the
// operations below take them out, bring them back or move them in one pass over the table,
// whatever their number.

// True when `levels` is such a list of indexes within 0..999.
bool isLevelSet(const std::vector<int> &levels);

// The levels leave (their content moves out, in the order of `levels`), the others close up in
// order and the last indexes become blank. Refused (empty, nothing changes) for a list that is
// not a level set.
std::vector<LevelStore::LevelContent> removeLevelSet(LevelStore &store,
                                                     const std::vector<int> &levels);

// The inverse: each content comes back at its index, the levels from there on moving up to
// make room (what would move beyond index 999 is lost). Refused (false, nothing changes) for a
// list that is not a level set or a count of contents that differs from it.
bool insertLevelSet(LevelStore &store, const std::vector<int> &levels,
                    std::vector<LevelStore::LevelContent> contents);

// The levels close up in their order so that the first of them lands at `to`, the others
// keeping their order around them: `to` levels of the others come before them. Refused
// (false, nothing changes) for a list that is not a level set, or a `to` beyond the room the
// others leave in the store.
bool moveLevelSet(LevelStore &store, const std::vector<int> &levels, int to);

// The single moves (from, to), as moveLevel makes them one after another, that give the same
// order as moveLevelSet(levels, to): one move per level that changes place, so that whoever
// follows single moves can follow a move of many levels.
std::vector<std::pair<int, int>> levelSetMoves(const std::vector<int> &levels, int to);

} // namespace Vortalis::LevelShift
