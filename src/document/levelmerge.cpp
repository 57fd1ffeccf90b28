/*
 * Merges two edited copies of a base map into a new store. The constructor first builds one
 * ordered list of entries: our order, less what they deleted, with their insertions and moves
 * worked in. By then each entry names its level in each of the three maps. The final size and the
 * result indexes are known at that point, so a second pass over the list numbers the conflicts and
 * fills the result level by level. A linked list is needed because iterators to its entries are
 * kept while others are inserted, erased or spliced around them.
 */
#include "levelmerge.h"

#include "levelmatch.h"

#include <list>

namespace Vortalis {

namespace {

// One level of the merge: which level it is in each of the three maps (-1: not there).
struct Entry
{
    int base = -1;
    int ours = -1;
    int theirs = -1;
};

using Order = std::list<Entry>;

bool sameScenario(const LevelStore &a, int levelA, const LevelStore &b, int levelB)
{
    return a.levelScenar(levelA) == b.levelScenar(levelB)
            && a.scenarText(levelA) == b.scenarText(levelB);
}

} // namespace

LevelMerge::LevelMerge(const LevelStore &base, const LevelStore &ours, const LevelStore &theirs)
{
    const LevelMatch withOurs(base, ours);
    const LevelMatch withTheirs(base, theirs);

    // Our order first: our insertions, deletions and moves are in it already.
    Order order;
    // Where each base level stands in the list; end() marks one that is gone from it. The end
    // iterator of a list stays the same through inserts and erases, so the comparison holds
    // throughout.
    std::vector<Order::iterator> ofBase(size_t(base.levelCount()), order.end());
    for (int level = 0; level < ours.levelCount(); ++level) {
        const int was = withOurs.beforeOf(level);
        const auto it = order.insert(order.end(), Entry{was, level, -1});
        if (was >= 0)
            ofBase[size_t(was)] = it;
    }

    // Conflicts are numbered once the order is final: meanwhile they point at their entry.
    struct Pending
    {
        Conflict conflict;
        Order::iterator entry;
    };
    std::vector<Pending> pending;
    std::vector<Conflict> deletedByUs;

    for (int level = 0; level < base.levelCount(); ++level) {
        const int theirLevel = withTheirs.afterOf(level);
        const auto it = ofBase[size_t(level)];
        if (theirLevel < 0 && it != order.end()) {
            // A level we moved without changing it counts as unchanged, so their deletion wins
            // over our move.
            if (withOurs.unchanged(it->ours)) {
                order.erase(it);
                // The erased iterator is dead; the loop over their levels looks this slot up
                // again.
                ofBase[size_t(level)] = order.end();
            } else {
                pending.push_back({{Conflict::DeletedByThem}, it});
            }
        }
        // A level that both sides deleted, or that they left as it was, goes without a conflict.
        if (withOurs.afterOf(level) < 0 && theirLevel >= 0 && !withTheirs.unchanged(theirLevel)) {
            Conflict conflict{Conflict::DeletedByUs};
            conflict.level = level;
            deletedByUs.push_back(conflict);
        }
    }

    // Their levels in their order: each of their insertions and moves goes after the level
    // that comes before it on their side, our insertions at that place coming first.
    const auto after = [&order](Order::iterator placed) {
        return placed == order.end() ? order.begin() : std::next(placed);
    };
    Order::iterator placed = order.end(); // none yet: the start
    for (int level = 0; level < theirs.levelCount(); ++level) {
        const int was = withTheirs.beforeOf(level);
        if (was >= 0) {
            const auto it = ofBase[size_t(was)];
            // `placed` stays as it is, so what they inserted after this level follows the last one
            // still present.
            if (it == order.end())
                continue; // we deleted it
            it->theirs = level;
            // Nothing is done when the level already stands at their place. Splicing relinks the
            // node itself, so iterators in ofBase and pending still point to it.
            if (withTheirs.moved(level) && it != after(placed)) {
                if (withOurs.moved(it->ours))
                    pending.push_back({{Conflict::Place}, it});
                else
                    order.splice(after(placed), order, it);
            }
            placed = it;
            continue;
        }
        // With base A B, ours A X B and theirs A Y B, the scan starts at X, steps over it and
        // stops at B, giving A X Y B.
        auto at = after(placed);
        bool same = false;
        for (; at != order.end() && at->base < 0 && at->theirs < 0; ++at) {
            // The same level inserted on both sides at one place is taken once.
            if (LevelMatch::fingerprint(ours, at->ours) == LevelMatch::fingerprint(theirs, level)) {
                at->theirs = level;
                same = true;
                break;
            }
        }
        placed = same ? at : order.insert(at, Entry{-1, -1, level});
    }

    // Set before the test, which reads it. On the early return the result stays null and the
    // conflict list empty.
    mLevelCount = int(order.size());
    if (tooManyLevels())
        return;
    mResult = std::make_unique<LevelStore>();
    mResult->blankAll();
    mResult->setLevelCount(mLevelCount);
    // These come first, as they have no index in the result.
    mConflicts = deletedByUs;
    int index = 0;
    for (auto it = order.begin(); it != order.end(); ++it, ++index) {
        for (Pending &p : pending) {
            if (p.entry == it) {
                p.conflict.level = index;
                mConflicts.push_back(p.conflict);
            }
        }
        const Entry &e = *it;
        if (e.ours < 0) {
            mResult->putLevel(index, theirs.levelContent(e.theirs));
            continue;
        }
        const bool oursChanged = e.base >= 0 && !withOurs.unchanged(e.ours);
        const bool theirsChanged = e.base >= 0 && e.theirs >= 0 && !withTheirs.unchanged(e.theirs);
        // A level they deleted but we changed also ends here, since its `theirs` is -1.
        if (e.base < 0 || !theirsChanged) {
            mResult->putLevel(index, ours.levelContent(e.ours));
            continue;
        }
        if (!oursChanged) {
            mResult->putLevel(index, theirs.levelContent(e.theirs));
            continue;
        }
        // Starting from our content means that whatever is not overwritten below stays ours,
        // conflicts included.
        LevelStore::LevelContent merged = ours.levelContent(e.ours);
        const QByteArrayView b = base.levelCells(e.base);
        const QByteArrayView o = ours.levelCells(e.ours);
        const QByteArrayView t = theirs.levelCells(e.theirs);
        for (int i = 0; i < kRowCount * kColumnCount; ++i) {
            // With base ' ', ours ' ' and theirs 'm', the cell becomes 'm'. The same change on
            // both sides is no conflict, and our value stands.
            if (o[i] == b[i])
                merged.rows[size_t(i)] = t[i];
            else if (t[i] != b[i] && t[i] != o[i])
                mConflicts.push_back({Conflict::Cell, index, i / kColumnCount, i % kColumnCount,
                                      quint8(b[i]), quint8(o[i]), quint8(t[i])});
        }
        const int decorB = base.levelDecor(e.base);
        const int decorO = ours.levelDecor(e.ours);
        const int decorT = theirs.levelDecor(e.theirs);
        if (decorO == decorB)
            merged.decor = quint8(decorT);
        else if (decorT != decorB && decorT != decorO)
            mConflicts.push_back({Conflict::Decor, index, -1, -1, decorB, decorO, decorT});
        if (sameScenario(base, e.base, ours, e.ours)) {
            const LevelStore::LevelContent taken = theirs.levelContent(e.theirs);
            merged.scenar = taken.scenar;
            merged.lines = taken.lines;
        } else if (!sameScenario(base, e.base, theirs, e.theirs)
                   && !sameScenario(ours, e.ours, theirs, e.theirs)) {
            mConflicts.push_back({Conflict::Scenario, index});
        }
        mResult->putLevel(index, std::move(merged));
    }
}

} // namespace Vortalis
