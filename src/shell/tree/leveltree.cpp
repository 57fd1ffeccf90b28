#include "leveltree.h"

#include "editing/document.h"
#include "leveltreemodel.h"

#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace Vortalis {

LevelTree::LevelTree(Document &document, LevelTreeModel &model, QTreeView &view)
    : QObject(&view)
    , mDocument(document)
    , mModel(model)
    , mView(view)
{
    connect(&document, &Document::levelInserted, this, &LevelTree::onLevelInserted);
    connect(&document, &Document::levelRemoved, this, &LevelTree::onLevelRemoved);
    connect(&document, &Document::levelMoved, this, &LevelTree::onLevelMoved);
    connect(&document, &Document::levelChanged, this,
            [this](int level, Document::LevelParts parts) {
                // Only the flag makes or takes away the level's scenario node.
                if (parts & Document::LevelPart::ScenarioFlag)
                    onScenarioChanged(level);
            });
    connect(&document, &Document::documentReplaced, this, &LevelTree::onDocumentReplaced);
    connect(&document, &Document::levelBatchDone, this, &LevelTree::onBatchDone);
}

void LevelTree::listBatchMoves()
{
    if (mBatchMoves.empty())
        return;
    mModel.moveLevels(std::exchange(mBatchMoves, {}));
}

std::vector<char> LevelTree::scenarioFlags() const
{
    const LevelStore &store = mDocument.store();
    std::vector<char> flags(size_t(store.levelCount()), 0);
    for (int level = 0; level < store.levelCount(); ++level)
        flags[size_t(level)] = store.levelScenar(level) == 1 ? 1 : 0;
    return flags;
}

void LevelTree::listBatchLevels()
{
    if (!mBatchLevels.isPending())
        return;
    const std::vector<int> origins = mBatchLevels.origins();
    const int before = mBatchLevels.rowCountBefore();
    mBatchLevels.clear();
    // The rows gained come at the end, expanded as a new level is; the model then takes them
    // to the new levels' places.
    const int count = int(origins.size());
    const int listed = mModel.levelCount();
    if (count > listed) {
        mModel.setLevelCount(count);
        for (int number = listed + 1; number <= count; ++number)
            mView.expand(mModel.nodeIndex(LevelTreeModel::Level, number));
    }
    mModel.followLevels(origins, before, scenarioFlags());
    if (count > listed)
        note(LevelTreeModel::Map, count);
}

void LevelTree::onBatchDone()
{
    listBatchMoves();
    listBatchLevels();
    const int from = std::exchange(mBatchFlagsFrom, -1);
    if (from >= 0)
        followFlags(from);
    else
        scrollToNoted();
}

void LevelTree::note(int kind, int number)
{
    mNotedKind = kind;
    mNotedNumber = number;
    mView.expand(mModel.nodeIndex(LevelTreeModel::Level, number));
}

void LevelTree::scrollToNoted()
{
    const QModelIndex index = mModel.nodeIndex(LevelTreeModel::Kind(mNotedKind), mNotedNumber);
    mNotedNumber = 0;
    if (index.isValid())
        mView.scrollTo(index);
}

void LevelTree::onLevelInserted(int level)
{
    listBatchMoves();
    const int count = mDocument.store().levelCount();
    // Only a level inserted before others moves any scenario.
    const int flagsFrom = level >= count - 1 ? level : 0;
    if (mDocument.inLevelBatch()) {
        if (!mBatchLevels.isPending())
            mBatchLevels.start(mModel.levelCount());
        mBatchLevels.insert(level);
        mBatchFlagsFrom = mBatchFlagsFrom < 0 ? flagsFrom : std::min(mBatchFlagsFrom, flagsFrom);
        return;
    }
    // The level and map nodes name numbers: the number gained is listed, the new last one
    // shown.
    const int listed = mModel.levelCount();
    mModel.setLevelCount(count);
    for (int number = listed + 1; number < count; ++number)
        mView.expand(mModel.nodeIndex(LevelTreeModel::Level, number));
    note(LevelTreeModel::Map, count);
    followFlags(flagsFrom);
}

void LevelTree::onLevelRemoved(int level)
{
    listBatchMoves();
    const int count = mDocument.store().levelCount();
    const int flagsFrom = level >= count ? count : 0;
    if (mDocument.inLevelBatch()) {
        if (!mBatchLevels.isPending())
            mBatchLevels.start(mModel.levelCount());
        mBatchLevels.remove(level);
        mBatchFlagsFrom = mBatchFlagsFrom < 0 ? flagsFrom : std::min(mBatchFlagsFrom, flagsFrom);
        return;
    }
    mModel.setLevelCount(count);
    followFlags(flagsFrom);
}

void LevelTree::onLevelMoved(int from, int to)
{
    // The level's rows go with it, and the user sees where it went.
    if (mDocument.inLevelBatch()) {
        listBatchLevels();
        mBatchMoves.emplace_back(from + 1, to + 1);
        mNotedKind = LevelTreeModel::Level;
        mNotedNumber = to + 1;
        return;
    }
    mModel.moveLevel(from + 1, to + 1);
    note(LevelTreeModel::Level, to + 1);
    scrollToNoted();
}

void LevelTree::followFlags(int firstLevel)
{
    const LevelStore &store = mDocument.store();
    const int count = store.levelCount();
    for (int number = firstLevel + 1; number <= count; ++number) {
        // A node that stays is made visible as a new one would be: the user sees every
        // scenario of the levels in their new places. The tree lays itself out once, at the
        // scroll, so expanding here only notes the level.
        if (store.levelScenar(number - 1) == 1) {
            mModel.addScenarioNode(number);
            note(LevelTreeModel::Scenario, number);
        } else {
            mModel.removeScenarioNode(number);
        }
    }
    scrollToNoted();
}

void LevelTree::onScenarioChanged(int level)
{
    listBatchMoves();
    listBatchLevels();
    const int number = level + 1;
    if (number > mModel.levelCount())
        return;
    if (mDocument.store().levelScenar(level) != 1) {
        mModel.removeScenarioNode(number);
    } else if (mModel.addScenarioNode(number)) {
        note(LevelTreeModel::Scenario, number);
        scrollToNoted();
    }
}

void LevelTree::onDocumentReplaced()
{
    mBatchMoves.clear();
    mBatchLevels.clear();
    const LevelStore &store = mDocument.store();
    const int count = store.levelCount();
    mNotedNumber = 0;

    std::vector<char> hasScenario = scenarioFlags();
    int changes = std::abs(count - mModel.levelCount());
    for (int number = 1; number <= count; ++number) {
        if (bool(hasScenario[size_t(number - 1)]) != mModel.hasScenarioNode(number))
            ++changes;
    }
    // A document listed over one of the same shape changes a few rows, and keeps the tree's
    // layout; any other is listed anew in one step rather than a row at a time.
    constexpr int kFewChanges = 32;
    const bool anew = changes > kFewChanges;
    if (anew) {
        mModel.resetLevels(std::move(hasScenario));
    } else {
        mModel.setLevelCount(count);
        for (int number = 1; number <= count; ++number) {
            if (hasScenario[size_t(number - 1)])
                mModel.addScenarioNode(number);
            else
                mModel.removeScenarioNode(number);
        }
    }
    // Listing the levels one by one would have expanded each of them. A map read anew is
    // read from its first level: the tree shows that one at its top.
    mView.expandAll();
    mView.scrollToTop();
}

} // namespace Vortalis
