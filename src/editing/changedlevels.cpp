#include "changedlevels.h"

#include "document.h"

#include "document/levelmatch.h"

#include <algorithm>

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
    connect(&document, &Document::documentReplaced, this, &ChangedLevels::takeSaved);
    connect(&document, &Document::saved, this, &ChangedLevels::takeSaved);
    takeSaved();
}

bool ChangedLevels::isChanged(int level) const
{
    return level >= 0 && level < int(mChanged.size()) && mChanged[size_t(level)];
}

int ChangedLevels::changedCount() const
{
    return int(std::count(mChanged.begin(), mChanged.end(), 1));
}

void ChangedLevels::compareWith(const LevelStore &saved)
{
    setSaved(LevelMatch::fingerprints(saved));
}

void ChangedLevels::setSaved(std::vector<quint64> saved)
{
    std::vector<char> before = std::move(mChanged);
    mSaved = std::move(saved);
    mSavedSorted = mSaved;
    std::sort(mSavedSorted.begin(), mSavedSorted.end());
    before.resize(mNow.size(), 0);
    update(std::move(before), 0, int(mNow.size()) - 1);
}

bool ChangedLevels::isSaved(quint64 fingerprint) const
{
    return std::binary_search(mSavedSorted.begin(), mSavedSorted.end(), fingerprint);
}

void ChangedLevels::takeSaved()
{
    mNow = LevelMatch::fingerprints(mDocument.store());
    setSaved(mNow);
}

void ChangedLevels::onContentChanged(int level)
{
    if (level < 0 || level >= int(mNow.size()))
        return;
    const quint64 was = mNow[size_t(level)];
    const quint64 is = LevelMatch::fingerprint(mDocument.store(), level);
    if (was == is)
        return;
    mNow[size_t(level)] = is;
    // A level that matched no saved level and still does leaves every match as it was: the
    // cells of a stroke after its first cost no search.
    if (!isSaved(was) && !isSaved(is))
        return;
    update(mChanged);
}

void ChangedLevels::onLevelInserted(int level)
{
    if (level < 0 || level > int(mNow.size()))
        return;
    const quint64 is = LevelMatch::fingerprint(mDocument.store(), level);
    mNow.insert(mNow.begin() + level, is);
    // A level new to the saved map changes no other level's match.
    const int last = int(mNow.size()) - 1;
    if (!isSaved(is)) {
        mChanged.insert(mChanged.begin() + level, 1);
        tell(level, last);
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
    const quint64 was = mNow[size_t(level)];
    mNow.erase(mNow.begin() + level);
    const int last = int(mNow.size()) - 1;
    if (!isSaved(was)) {
        mChanged.erase(mChanged.begin() + level);
        tell(level, last);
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
    const auto move = [from, to](auto &values) {
        const auto value = values[size_t(from)];
        values.erase(values.begin() + from);
        values.insert(values.begin() + to, value);
    };
    move(mNow);
    move(before);
    update(std::move(before), qMin(from, to), qMax(from, to));
}

void ChangedLevels::update(std::vector<char> before, int first, int last)
{
    mChanged.assign(mNow.size(), 1);
    for (const auto &[saved, now] : LevelMatch::commonOrder(mSaved, mNow))
        mChanged[size_t(now)] = 0;
    for (size_t level = 0; level < mChanged.size(); ++level) {
        if (level >= before.size() || before[level] != mChanged[level]) {
            first = first < 0 ? int(level) : qMin(first, int(level));
            last = qMax(last, int(level));
        }
    }
    tell(first, last);
}

void ChangedLevels::tell(int first, int last)
{
    first = qMax(first, 0);
    last = qMin(last, int(mChanged.size()) - 1);
    if (first <= last)
        emit marksChanged(first, last);
}

} // namespace Vortalis
