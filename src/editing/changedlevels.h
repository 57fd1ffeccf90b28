#pragma once

#include "document.h"

#include <QObject>

#include <vector>

namespace Vortalis {

class LevelStore;

// Which levels of the document are not as the map was when last saved or opened: a level
// changed, inserted or moved since, found as the map tool's diff finds them (levels matched by
// content), so that the designer sees what the next commit of the map will hold. It keeps the
// fingerprints of the saved levels only, and follows the document's signals.
class ChangedLevels : public QObject
{
    Q_OBJECT

public:
    explicit ChangedLevels(const Document &document, QObject *parent = nullptr);

    // False for an index that is not a level of the document.
    bool isChanged(int level) const;
    int changedCount() const;
    // The levels are compared with `saved` from now on, until the next Save or Open: the map's
    // file when the document came from elsewhere (work taken back after a crash).
    void compareWith(const LevelStore &saved);

signals:
    // The marks of levels first..last may have changed (the document's numbering).
    void marksChanged(int first, int last);

private:
    void takeSaved();
    void setSaved(std::vector<quint64> saved);
    bool isSaved(quint64 fingerprint) const;
    void onContentChanged(int level, Document::LevelParts parts);
    void onLevelInserted(int level);
    void onLevelRemoved(int level);
    void onLevelMoved(int from, int to);
    // A step over many levels is matched against the saved map once, at its end: matching at
    // each of its levels would cost as many searches as levels.
    void onBatchDone();
    bool mBatchPending = false;
    // Finds the marks again and tells which changed since `before`, and levels first..last
    // whatever they show: views that followed the same change of the document before this
    // object did may have read their marks in the old numbering.
    void update(std::vector<char> before, int first = -1, int last = -1);
    void tell(int first, int last);

    const Document &mDocument;
    std::vector<quint64> mSaved; // fingerprints of the levels as saved, in order
    std::vector<quint64> mSavedSorted; // the same, sorted, to ask whether one is among them
    std::vector<quint64> mNow; // fingerprints of the document's levels
    // The fingerprints of their scenario lines, kept apart: a step over every level that
    // changes only cells would otherwise read every level's lines again.
    std::vector<quint64> mNowScenario;
    std::vector<char> mChanged;
};

} // namespace Vortalis
