#pragma once

#include "levelfindings.h"
#include "rulecheck.h"

#include <QObject>
#include <QStringList>

#include <vector>

namespace Vortalis {

class LevelStore;

// The rule status of every level of the document: what each one breaks, as the map page and
// the map tool would report it, and the warnings of levels that may not be finished, each with
// its cells, kept up to date as the document changes so that views can show it without
// checking anything themselves. Only the levels a change touched are checked again; levels
// that an insertion or deletion moved keep their status in their new place.
class LevelStatus : public QObject
{
    Q_OBJECT

public:
    explicit LevelStatus(const LevelStore &store, QObject *parent = nullptr);

    // The level count the status follows; levels 0 .. count - 1 have a status.
    int levelCount() const { return int(mSummaries.size()); }
    RuleCheck::ProblemSet problemSet(int level) const; // 0 outside the levels
    bool hasProblems(int level) const { return problemSet(level) != 0; }
    // The level's messages in the order the rule check tells them; empty outside the levels.
    QStringList problems(int level) const;
    int faultyLevelCount() const { return mFaulty; }
    // The levels with problems, in ascending order.
    std::vector<int> faultyLevels() const;
    // The rules the level breaks with their cells; empty outside the levels.
    const std::vector<Finding> &problemFindings(int level) const;

    // Warnings are the editor's own advice and can be turned off; while they are, the level
    // has none for whoever asks here.
    bool warningsReported() const { return mWarningsReported; }
    void setWarningsReported(bool reported);
    // The level's warnings with their cells; empty outside the levels and while warnings are
    // off.
    const std::vector<Finding> &warningFindings(int level) const;
    QStringList warnings(int level) const;
    bool hasWarnings(int level) const { return !warningFindings(level).empty(); }
    // A problem or a warning: the level wants another look.
    bool needsReview(int level) const { return hasProblems(level) || hasWarnings(level); }
    // The levels with warnings, none while warnings are off.
    int warnedLevelCount() const { return mWarningsReported ? mWarned : 0; }
    // The next level after `level` (before it for a negative `step`), wrapping round with
    // `level` itself last, that needs review; -1 when none does.
    int nextLevelToReview(int level, int step) const;
    // Grows at every change of the status, so that a view can tell it shows the latest.
    quint64 revision() const { return mRevision; }

    // What changed in the document.
    void levelCellsChanged(int level); // its cells or its decor
    void levelInserted(int level); // a level now at `level`; later ones moved up
    void levelRemoved(int level); // the level at `level` is gone; later ones moved down
    void levelMoved(int from, int to); // as Document::levelMoved; no level is checked again
    void documentReplaced(); // every level anew
    // Around a step over several levels: the signals of its changes are held, and
    // levelsChanged and statusChanged told once at its end, against the status before it.
    // findingsChanged is told as it comes.
    void beginBatch();
    void endBatch();

signals:
    // Levels first .. last, all of them levels before and after the change, now have another
    // status than the level that stood at their place: other messages. Levels that come or go
    // with the change are not told of.
    void levelsChanged(int first, int last);
    // The level's findings changed, if only in their cells, by a change to its cells or decor.
    void findingsChanged(int level);
    // After every change, once the levelsChanged of the change are told.
    void statusChanged();

private:
    // What a view shows of a level: which messages it is told.
    struct Summary
    {
        RuleCheck::ProblemSet problems = 0;
        quint8 warnings = 0; // a bit per kind of warning
        quint16 enclosed = 0; // the objects that cannot be reached
        bool operator==(const Summary &) const = default;
    };
    static Summary summaryOf(const LevelFindings &findings);
    LevelFindings check(int level) const;
    void count(const Summary &summary, int sign);
    void changed(const std::vector<Summary> &before);
    // What `changed` compares with: the summaries now, or nothing during a batch, which
    // compares with those before it.
    std::vector<Summary> summariesBefore() const;

    const LevelStore &mStore;
    std::vector<Summary> mSummaries; // by level index
    // Each level's findings stay in a slot of their own while levels come, go and move: a
    // step over hundreds of levels shifts slot numbers, not findings.
    std::vector<LevelFindings> mSlots;
    std::vector<int> mFreeSlots;
    std::vector<int> mSlotOf; // by level index
    LevelFindings &findingsOf(int level) { return mSlots[size_t(mSlotOf[size_t(level)])]; }
    const LevelFindings &findingsOf(int level) const
    {
        return mSlots[size_t(mSlotOf[size_t(level)])];
    }
    int takeSlot(LevelFindings findings);
    void freeSlot(int slot);
    int mFaulty = 0;
    int mWarned = 0;
    bool mWarningsReported = true;
    quint64 mRevision = 0;
    int mBatchDepth = 0;
    bool mBatchChanged = false;
    std::vector<Summary> mBatchBefore;
};

} // namespace Vortalis
