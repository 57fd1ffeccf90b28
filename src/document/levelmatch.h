#pragma once

#include "levelstore.h"

#include <QtGlobal>

#include <utility>
#include <vector>

namespace Vortalis {

// Which level of one map is which level of another, found from what the levels hold rather
// than from their places: a level inserted, deleted or moved is then told as that, and not as
// every later level changed. Levels are compared by a fingerprint of their whole content, so
// matching a map of 1000 levels costs about one pass over each map when few levels differ.
class LevelMatch
{
public:
    // Everything a level holds (cells, decor, scenario flag and lines) in 64 bits: two levels
    // with the same fingerprint are taken to be equal.
    static quint64 fingerprint(const LevelStore &store, int level);
    // The same, from the fingerprint of the level's scenario lines as `scenarioFingerprint`
    // gives it: those lines are most of a level, and a change of its cells leaves them be.
    static quint64 fingerprint(const LevelStore &store, int level, quint64 scenario);
    static quint64 scenarioFingerprint(const LevelStore &store, int level);
    // The fingerprints of the document's levels, in order.
    static std::vector<quint64> fingerprints(const LevelStore &store);

    // The longest list of levels found in both, in the same order, as pairs (index in `a`,
    // index in `b`) in increasing order. The same inputs always give the same pairs, and
    // levels equal to others before or after them are paired in order, so that two equal
    // levels never pass for a move.
    static std::vector<std::pair<int, int>> commonOrder(const std::vector<quint64> &a,
                                                        const std::vector<quint64> &b);

    // The levels of `before` that are levels of `after`: those kept in order, those moved (the
    // same content at another place) and those changed (in the same stretch between kept
    // levels, fewer than a quarter of their cells changed).
    LevelMatch(const LevelStore &before, const LevelStore &after);

    int beforeCount() const { return int(mAfterOf.size()); }
    int afterCount() const { return int(mBeforeOf.size()); }
    // -1: the level of `before` was deleted.
    int afterOf(int beforeLevel) const;
    // -1: the level of `after` was inserted.
    int beforeOf(int afterLevel) const;
    // The level of `after` is the same as its level of `before`, at another place among the
    // levels kept.
    bool moved(int afterLevel) const;
    // The level of `after` holds exactly what its level of `before` held.
    bool unchanged(int afterLevel) const;

    // How many cells of the two levels differ.
    static int cellDifferences(const LevelStore &a, int levelA, const LevelStore &b, int levelB);

private:
    void pairChanged(const LevelStore &before, const LevelStore &after,
                     const std::vector<int> &beforeLevels, const std::vector<int> &afterLevels);
    void pair(int beforeLevel, int afterLevel, bool moved, bool unchanged);

    std::vector<int> mAfterOf;
    std::vector<int> mBeforeOf;
    std::vector<char> mMoved;
    std::vector<char> mUnchanged;
};

} // namespace Vortalis
