#pragma once

#include "rulecheck.h"

#include <QObject>
#include <QStringList>

#include <vector>

namespace Vortalis {

class LevelStore;

// The rule status of every level of the document: what each one breaks, as the map page and
// the map tool would report it, kept up to date as the document changes so that views can show
// it without checking anything themselves. Only the levels a change touched are checked again;
// levels that an insertion or deletion moved keep their status in their new place.
class LevelStatus : public QObject
{
    Q_OBJECT

public:
    explicit LevelStatus(const LevelStore &store, QObject *parent = nullptr);

    // The level count the status follows; levels 0 .. count - 1 have a status.
    int levelCount() const { return int(mSets.size()); }
    RuleCheck::ProblemSet problemSet(int level) const; // 0 outside the levels
    bool hasProblems(int level) const { return problemSet(level) != 0; }
    // The level's messages in the order the rule check tells them; empty outside the levels.
    QStringList problems(int level) const;
    int faultyLevelCount() const { return mFaulty; }
    // The levels with problems, in ascending order.
    std::vector<int> faultyLevels() const;
    // Grows at every change of the status, so that a view can tell it shows the latest.
    quint64 revision() const { return mRevision; }

    // What changed in the document.
    void levelCellsChanged(int level); // its cells or its decor
    void levelInserted(int level); // a level now at `level`; later ones moved up
    void levelRemoved(int level); // the level at `level` is gone; later ones moved down
    void levelMoved(int from, int to); // as Document::levelMoved; no level is checked again
    void documentReplaced(); // every level anew

signals:
    // Levels first .. last, all of them levels before and after the change, now have another
    // status than the level that stood at their place. Levels that come or go with the change
    // are not told of.
    void levelsChanged(int first, int last);
    // After every change, once the levelsChanged of the change are told.
    void statusChanged();

private:
    RuleCheck::ProblemSet check(int level) const;
    void changed(const std::vector<RuleCheck::ProblemSet> &before);

    const LevelStore &mStore;
    std::vector<RuleCheck::ProblemSet> mSets; // by level index
    int mFaulty = 0;
    quint64 mRevision = 0;
};

} // namespace Vortalis
