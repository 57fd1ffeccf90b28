/*
 * Holds one mark per level, 0 when the level is paired with a saved one and 1 when it is not, and
 * keeps the marks in step with the document through its signals. mNow, mNowScenario and mChanged
 * are indexed by level and must grow, shrink and reorder together. update() pairs the saved
 * fingerprints with the present ones and tell() signals the range that views must read again. The
 * pairing is the costly part, so it is skipped where no pair can change and put off to the end of
 * a batch.
 */
#include "changedlevels.h"

#include "document.h"

#include "document/levelmatch.h"

#include <algorithm>
#include <utility>

namespace Vortalis {

ChangedLevels::ChangedLevels(const Document &document, QObject *parent)
    : QObject(parent)
    , mDocument(document)
{
    // Any part of a level's content: a part added to the levels is followed without a word here.
    connect(&document, &Document::levelChanged, this, &ChangedLevels::onContentChanged);
    connect(&document, &Document::levelInserted, this, &ChangedLevels::onLevelInserted);
    connect(&document, &Document::levelRemoved, this, &ChangedLevels::onLevelRemoved);
    connect(&document, &Document::levelMoved, this, &ChangedLevels::onLevelMoved);
    connect(&document, &Document::levelBatchDone, this, &ChangedLevels::onBatchDone);
    connect(&document, &Document::documentReplaced, this, &ChangedLevels::takeSaved);
    connect(&document, &Document::saved, this, &ChangedLevels::takeSaved);
    // The document as it stands at construction counts as saved, until a signal or compareWith()
    // says otherwise.
    takeSaved();
}

bool ChangedLevels::isChanged(int level) const
{
    return level >= 0 && level < int(mChanged.size()) && mChanged[size_t(level)];
}

int ChangedLevels::changedCount() const
{
    // The marks are 0 or 1 and nothing else, so counting the ones counts the changed levels.
    return int(std::count(mChanged.begin(), mChanged.end(), 1));
}

void ChangedLevels::compareWith(const LevelStore &saved)
{
    setSaved(LevelMatch::fingerprints(saved));
}

void ChangedLevels::setSaved(std::vector<quint64> saved)
{
    // The move empties mChanged; update() fills it again at the size of mNow.
    std::vector<char> before = std::move(mChanged);
    mSaved = std::move(saved);
    mSavedSorted = mSaved;
    std::sort(mSavedSorted.begin(), mSavedSorted.end());
    before.resize(mNow.size(), 0);
    // The saved side is new, so the whole range is told. An empty document gives last = -1, and
    // tell() then emits nothing.
    update(std::move(before), 0, int(mNow.size()) - 1);
}

bool ChangedLevels::isSaved(quint64 fingerprint) const
{
    // Needs mSavedSorted, as mSaved keeps the order of the levels, which the pairing depends on.
    return std::binary_search(mSavedSorted.begin(), mSavedSorted.end(), fingerprint);
}

void ChangedLevels::takeSaved()
{
    const LevelStore &store = mDocument.store();
    mNowScenario.resize(size_t(store.levelCount()));
    mNow.resize(size_t(store.levelCount()));
    for (int level = 0; level < store.levelCount(); ++level) {
        mNowScenario[size_t(level)] = LevelMatch::scenarioFingerprint(store, level);
        mNow[size_t(level)] = LevelMatch::fingerprint(store, level, mNowScenario[size_t(level)]);
    }
    // The saved fingerprints become a copy of the present ones, both in the document's order.
    setSaved(mNow);
}

void ChangedLevels::onContentChanged(int level, Document::LevelParts parts)
{
    if (level < 0 || level >= int(mNow.size()))
        return;
    quint64 &scenario = mNowScenario[size_t(level)];
    if (parts.testFlag(Document::LevelPart::ScenarioLines))
        scenario = LevelMatch::scenarioFingerprint(mDocument.store(), level);
    const quint64 was = mNow[size_t(level)];
    const quint64 is = LevelMatch::fingerprint(mDocument.store(), level, scenario);
    if (was == is)
        return;
    // Stored before the early returns below: the next change compares with this value even when no
    // mark was looked for.
    mNow[size_t(level)] = is;
    // A level that matched no saved level and still does leaves every match as it was: the
    // cells of a stroke after its first cost no search.
    if (!isSaved(was) && !isSaved(is))
        return;
    if (mDocument.inLevelBatch()) {
        mBatchPending = true;
        return;
    }
    // A copy goes in, because update() overwrites mChanged and then needs the old marks to compare
    // with.
    update(mChanged);
}

void ChangedLevels::onBatchDone()
{
    // The flag is cleared as it is read, so a batch that touched no saved fingerprint costs no
    // search. The empty list passed below makes each index count as different, which tells the
    // whole range.
    if (!std::exchange(mBatchPending, false))
        return;
    // Every row may have another mark now.
    update({});
}

void ChangedLevels::onLevelInserted(int level)
{
    if (level < 0 || level > int(mNow.size()))
        return;
    const quint64 scenario = LevelMatch::scenarioFingerprint(mDocument.store(), level);
    const quint64 is = LevelMatch::fingerprint(mDocument.store(), level, scenario);
    mNowScenario.insert(mNowScenario.begin() + level, scenario);
    mNow.insert(mNow.begin() + level, is);
    // A level new to the saved map changes no other level's match.
    const int last = int(mNow.size()) - 1;
    // The new level is marked at once and the others keep their marks, but those after it have
    // moved down by one, so the range runs to the last level.
    if (!isSaved(is)) {
        mChanged.insert(mChanged.begin() + level, 1);
        tell(level, last);
        return;
    }
    if (mDocument.inLevelBatch()) {
        // A provisional mark: it keeps mChanged as long as mNow until the end of the batch finds
        // the real one.
        mChanged.insert(mChanged.begin() + level, 0);
        mBatchPending = true;
        return;
    }
    std::vector<char> before = mChanged;
    before.insert(before.begin() + level, 0);
    update(std::move(before), level, last);
}

void ChangedLevels::onLevelRemoved(int level)
{
    if (level < 0 || level >= int(mNow.size()))
        return;
    // Read before the erase, since it decides whether a saved level may have lost its partner.
    const quint64 was = mNow[size_t(level)];
    mNow.erase(mNow.begin() + level);
    mNowScenario.erase(mNowScenario.begin() + level);
    const int last = int(mNow.size()) - 1;
    if (!isSaved(was)) {
        mChanged.erase(mChanged.begin() + level);
        // When the last level went, level is greater than last and nothing is emitted: removing
        // index 4 of 5 levels gives the range 4..3.
        tell(level, last);
        return;
    }
    if (mDocument.inLevelBatch()) {
        mChanged.erase(mChanged.begin() + level);
        mBatchPending = true;
        return;
    }
    std::vector<char> before = mChanged;
    before.erase(before.begin() + level);
    update(std::move(before), level, last);
}

void ChangedLevels::onLevelMoved(int from, int to)
{
    const int count = int(mNow.size());
    if (from < 0 || to < 0 || from >= count || to >= count || from == to)
        return;
    std::vector<char> before = mChanged;
    // `to` is the index in the final order, after the removal: A B C D moved from 0 to 2 gives B C
    // A D.
    const auto move = [from, to](auto &values) {
        const auto value = values[size_t(from)];
        values.erase(values.begin() + from);
        values.insert(values.begin() + to, value);
    };
    move(mNow);
    move(mNowScenario);
    move(before);
    if (mDocument.inLevelBatch()) {
        mChanged = std::move(before);
        mBatchPending = true;
        return;
    }
    update(std::move(before), qMin(from, to), qMax(from, to));
}

void ChangedLevels::update(std::vector<char> before, int first, int last)
{
    // All levels start as changed, and those paired with a saved level are cleared. `before` must
    // already be in the new numbering, or unchanged marks would be told as changed.
    mChanged.assign(mNow.size(), 1);
    for (const auto &[saved, now] : LevelMatch::commonOrder(mSaved, mNow))
        mChanged[size_t(now)] = 0;
    for (size_t level = 0; level < mChanged.size(); ++level) {
        if (level >= before.size() || before[level] != mChanged[level]) {
            // A first of -1 means that no range was given. It has to be replaced rather than
            // compared, as qMin() would keep the -1.
            first = first < 0 ? int(level) : qMin(first, int(level));
            last = qMax(last, int(level));
        }
    }
    tell(first, last);
}

void ChangedLevels::tell(int first, int last)
{
    // Brings the range within the levels; the default -1..-1 becomes 0..-1, which is empty and
    // emits nothing.
    first = qMax(first, 0);
    last = qMin(last, int(mChanged.size()) - 1);
    if (first <= last)
        emit marksChanged(first, last);
}

} // namespace Vortalis
