#include "levelmatch.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace Vortalis {

namespace {

constexpr int kCellCount = kRowCount * kColumnCount;
// Two levels in the same place are one level changed while fewer than a quarter of their
// cells differ; beyond that the old one is taken as deleted and the new one as inserted. Two
// unrelated levels share their outer wall and much of their floor, often half their cells.
constexpr int kMostChangedCells = kCellCount / 4;
// An insertion or a deletion costs half the most a change may cost, so that a change is
// chosen over the deletion and insertion it could also be whenever it is allowed at all.
constexpr int kOneSideCost = kMostChangedCells / 2;
// Above this many pairs a stretch of changed levels is paired in order, without looking for
// the best pairing: maps that differ this much are told apart level by level anyway.
constexpr qsizetype kMostPairsWeighed = 1 << 16;

// The cost of taking one level for the other, or -1 when they are too far apart for that.
int changeCost(const LevelStore &a, int levelA, const LevelStore &b, int levelB)
{
    const int cells = LevelMatch::cellDifferences(a, levelA, b, levelB);
    if (cells >= kMostChangedCells)
        return -1;
    const bool decor = a.levelDecor(levelA) != b.levelDecor(levelB);
    const bool scenario = a.levelScenar(levelA) != b.levelScenar(levelB)
            || !(a.scenarText(levelA) == b.scenarText(levelB));
    return cells + int(decor) + int(scenario);
}

} // namespace

quint64 LevelMatch::fingerprint(const LevelStore &store, int level)
{
    return fingerprint(store, level, scenarioFingerprint(store, level));
}

quint64 LevelMatch::fingerprint(const LevelStore &store, int level, quint64 scenario)
{
    const QByteArrayView cells = store.levelCells(level);
    size_t hash = qHashBits(cells.data(), size_t(cells.size()), 0x5bd1e995u);
    return quint64(qHashMulti(hash, store.levelDecor(level), store.levelScenar(level), scenario));
}

quint64 LevelMatch::scenarioFingerprint(const LevelStore &store, int level)
{
    const LevelStore::ScenarioText &text = store.scenarText(level);
    size_t hash = qHashBits(text.bytes.constData(), size_t(text.bytes.size()), 0x5bd1e995u);
    hash = qHashBits(text.ends.data(), text.ends.size() * sizeof(quint32), hash);
    return quint64(hash);
}

std::vector<quint64> LevelMatch::fingerprints(const LevelStore &store)
{
    std::vector<quint64> out(size_t(store.levelCount()));
    for (int level = 0; level < store.levelCount(); ++level)
        out[size_t(level)] = fingerprint(store, level);
    return out;
}

std::vector<std::pair<int, int>> LevelMatch::commonOrder(const std::vector<quint64> &a,
                                                         const std::vector<quint64> &b)
{
    std::vector<std::pair<int, int>> out;
    // What the two share at their start and at their end is common without a search: after
    // an edit of a few levels that is almost all of it.
    int head = 0;
    while (head < int(a.size()) && head < int(b.size()) && a[size_t(head)] == b[size_t(head)])
        out.emplace_back(head, head), ++head;
    int tail = 0;
    while (tail < int(a.size()) - head && tail < int(b.size()) - head
           && a[a.size() - 1 - size_t(tail)] == b[b.size() - 1 - size_t(tail)])
        ++tail;
    const int n = int(a.size()) - head - tail;
    const int m = int(b.size()) - head - tail;
    const auto same = [&](int x, int y) {
        return a[size_t(head + x)] == b[size_t(head + y)];
    };

    // The shortest edit between the middles (Myers' greedy search): its cost grows with the
    // number of levels that differ, not with the product of the counts. `trace[d]` keeps the
    // furthest point of each diagonal -d-1..d+1 reached before step d, for the way back.
    std::vector<std::pair<int, int>> middle;
    // When the middles share no level, as after a change of every level, there is nothing to
    // search for: the search would walk every edit of one into the other to find that out.
    const auto shareAny = [&] {
        std::vector<quint64> ours(a.begin() + head, a.end() - tail);
        std::sort(ours.begin(), ours.end());
        return std::any_of(b.begin() + head, b.end() - tail, [&](quint64 value) {
            return std::binary_search(ours.begin(), ours.end(), value);
        });
    };
    if (n > 0 && m > 0 && shareAny()) {
        const int most = n + m;
        std::vector<int> furthest(size_t(2 * most + 3), 0);
        const auto at = [&](int k) -> int & {
            return furthest[size_t(k + most + 1)];
        };
        std::vector<std::vector<int>> trace;
        int steps = -1;
        for (int d = 0; d <= most && steps < 0; ++d) {
            trace.emplace_back(furthest.begin() + (most + 1 - d - 1),
                               furthest.begin() + (most + 1 + d + 2));
            for (int k = -d; k <= d; k += 2) {
                int x = (k == -d || (k != d && at(k - 1) < at(k + 1))) ? at(k + 1) : at(k - 1) + 1;
                int y = x - k;
                while (x < n && y < m && same(x, y))
                    ++x, ++y;
                at(k) = x;
                if (x >= n && y >= m) {
                    steps = d;
                    break;
                }
            }
        }
        int x = n;
        int y = m;
        for (int d = steps; d >= 0; --d) {
            const std::vector<int> &before = trace[size_t(d)];
            const auto was = [&](int k) {
                return before[size_t(k + d + 1)];
            };
            const int k = x - y;
            const int previousK = (k == -d || (k != d && was(k - 1) < was(k + 1))) ? k + 1 : k - 1;
            const int previousX = d == 0 ? 0 : was(previousK);
            const int previousY = d == 0 ? 0 : previousX - previousK;
            while (x > previousX && y > previousY) {
                --x, --y;
                middle.emplace_back(head + x, head + y);
            }
            x = previousX;
            y = previousY;
        }
        std::reverse(middle.begin(), middle.end());
    }
    out.insert(out.end(), middle.begin(), middle.end());
    for (int k = tail; k > 0; --k)
        out.emplace_back(int(a.size()) - k, int(b.size()) - k);
    return out;
}

int LevelMatch::cellDifferences(const LevelStore &a, int levelA, const LevelStore &b, int levelB)
{
    const QByteArrayView x = a.levelCells(levelA);
    const QByteArrayView y = b.levelCells(levelB);
    if (x.size() != kCellCount || y.size() != kCellCount)
        return kCellCount;
    int count = 0;
    for (int i = 0; i < kCellCount; ++i)
        count += x[i] != y[i];
    return count;
}

LevelMatch::LevelMatch(const LevelStore &before, const LevelStore &after)
    : mAfterOf(size_t(before.levelCount()), -1)
    , mBeforeOf(size_t(after.levelCount()), -1)
    , mMoved(size_t(after.levelCount()), 0)
    , mUnchanged(size_t(after.levelCount()), 0)
{
    const std::vector<quint64> was = fingerprints(before);
    const std::vector<quint64> is = fingerprints(after);
    const std::vector<std::pair<int, int>> kept = commonOrder(was, is);
    for (const auto &[b, a] : kept)
        pair(b, a, false, true);

    // A level found whole elsewhere moved: the levels left over with one fingerprint are
    // paired in order, the first left in `before` with the first left in `after`.
    std::unordered_map<quint64, std::vector<int>> leftBefore;
    for (int level = 0; level < beforeCount(); ++level) {
        if (mAfterOf[size_t(level)] < 0)
            leftBefore[was[size_t(level)]].push_back(level);
    }
    std::unordered_map<quint64, size_t> taken;
    for (int level = 0; level < afterCount(); ++level) {
        if (mBeforeOf[size_t(level)] >= 0)
            continue;
        const auto found = leftBefore.find(is[size_t(level)]);
        if (found == leftBefore.end())
            continue;
        size_t &next = taken[found->first];
        if (next < found->second.size())
            pair(found->second[next++], level, true, true);
    }

    // What is still left lies in stretches between two kept levels; within each, a level of
    // `before` may be a changed level of `after`.
    int lastBefore = -1;
    int lastAfter = -1;
    auto stretch = [&](int endBefore, int endAfter) {
        std::vector<int> b;
        std::vector<int> a;
        for (int level = lastBefore + 1; level < endBefore; ++level) {
            if (mAfterOf[size_t(level)] < 0)
                b.push_back(level);
        }
        for (int level = lastAfter + 1; level < endAfter; ++level) {
            if (mBeforeOf[size_t(level)] < 0)
                a.push_back(level);
        }
        if (!b.empty() && !a.empty())
            pairChanged(before, after, b, a);
    };
    for (const auto &[b, a] : kept) {
        stretch(b, a);
        lastBefore = b;
        lastAfter = a;
    }
    stretch(beforeCount(), afterCount());
}

void LevelMatch::pairChanged(const LevelStore &before, const LevelStore &after,
                             const std::vector<int> &beforeLevels,
                             const std::vector<int> &afterLevels)
{
    const size_t p = beforeLevels.size();
    const size_t q = afterLevels.size();
    if (qsizetype(p) * qsizetype(q) > kMostPairsWeighed) {
        for (size_t k = 0; k < std::min(p, q); ++k) {
            if (changeCost(before, beforeLevels[k], after, afterLevels[k]) >= 0)
                pair(beforeLevels[k], afterLevels[k], false, false);
        }
        return;
    }
    // The cheapest way through the stretch, keeping both orders: each level of `before`
    // deleted or taken as a changed level of `after`, each level of `after` inserted or taken.
    std::vector<int> pairCost(p * q);
    for (size_t i = 0; i < p; ++i) {
        for (size_t j = 0; j < q; ++j)
            pairCost[i * q + j] = changeCost(before, beforeLevels[i], after, afterLevels[j]);
    }
    std::vector<int> best((p + 1) * (q + 1), 0);
    const auto cost = [&](size_t i, size_t j) -> int & {
        return best[i * (q + 1) + j];
    };
    for (size_t i = p + 1; i-- > 0;) {
        for (size_t j = q + 1; j-- > 0;) {
            if (i == p || j == q) {
                cost(i, j) = int((p - i) + (q - j)) * kOneSideCost;
                continue;
            }
            int value = std::min(cost(i + 1, j), cost(i, j + 1)) + kOneSideCost;
            const int change = pairCost[i * q + j];
            if (change >= 0)
                value = std::min(value, change + cost(i + 1, j + 1));
            cost(i, j) = value;
        }
    }
    size_t i = 0;
    size_t j = 0;
    while (i < p && j < q) {
        const int change = pairCost[i * q + j];
        if (change >= 0 && cost(i, j) == change + cost(i + 1, j + 1)) {
            pair(beforeLevels[i], afterLevels[j], false, false);
            ++i, ++j;
        } else if (cost(i, j) == cost(i + 1, j) + kOneSideCost) {
            ++i;
        } else {
            ++j;
        }
    }
}

void LevelMatch::pair(int beforeLevel, int afterLevel, bool moved, bool unchanged)
{
    mAfterOf[size_t(beforeLevel)] = afterLevel;
    mBeforeOf[size_t(afterLevel)] = beforeLevel;
    mMoved[size_t(afterLevel)] = moved;
    mUnchanged[size_t(afterLevel)] = unchanged;
}

int LevelMatch::afterOf(int beforeLevel) const
{
    return beforeLevel >= 0 && beforeLevel < beforeCount() ? mAfterOf[size_t(beforeLevel)] : -1;
}

int LevelMatch::beforeOf(int afterLevel) const
{
    return afterLevel >= 0 && afterLevel < afterCount() ? mBeforeOf[size_t(afterLevel)] : -1;
}

bool LevelMatch::moved(int afterLevel) const
{
    return afterLevel >= 0 && afterLevel < afterCount() && mMoved[size_t(afterLevel)];
}

bool LevelMatch::unchanged(int afterLevel) const
{
    return afterLevel >= 0 && afterLevel < afterCount() && mUnchanged[size_t(afterLevel)];
}

} // namespace Vortalis
