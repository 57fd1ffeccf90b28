#pragma once

#include "document/levelstore.h"
#include "document/recoverystore.h"

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Vortalis {

class Document;

// Keeps a copy of the document in the editor's recovery file. Once the user pauses after a
// change, and now and then while changes go on, the store is copied on the UI thread (levels
// share their scenario texts with the copy, so this is quick) and the copy is written on a
// thread of its own, through the same checked, atomic writer as Save. A failed write is said
// once, until a write succeeds again.
class DocumentRecovery : public QObject
{
    Q_OBJECT

public:
    // Adds to the copy what the document does not hold yet (text typed on a page and not
    // stored), without changing the document.
    using Overlay = std::function<void(LevelStore &)>;

    static constexpr int kPauseMilliseconds = 2000;
    static constexpr int kLongestMilliseconds = 30000;

    // The store must be claimed; both must outlive this object.
    DocumentRecovery(Document &document, RecoveryStore &store, QObject *parent = nullptr);
    ~DocumentRecovery() override;

    void setOverlay(Overlay overlay) { mOverlay = std::move(overlay); }
    // The map's file as the document last read or wrote it, recorded with each write.
    using MapFileOf = std::function<std::optional<MapFileWatch::Identity>()>;
    void setMapFileOf(MapFileOf mapFileOf) { mMapFileOf = std::move(mapFileOf); }
    void setDelays(int pauseMilliseconds, int longestMilliseconds);

    // Something changed that the next write must hold. The document's own changes are noted
    // without being told.
    void noteChange();
    // Copies the document and starts writing it now.
    void writeNow();
    // The document is on disk, or another one: the recovery file goes, and a write under way
    // is abandoned.
    void discard();
    // A normal end: the file and its lock go.
    void finish();

    bool isPending() const { return mPause.isActive(); }
    bool isWriting() const { return mWriting != nullptr; }
    // Waits until no write is under way; tests and the end of the program.
    void waitForWrite();
    // When the last change was noted: the time the recovery file says it holds.
    QDateTime lastChange() const { return mLastChange; }

signals:
    void written();
    // Said once until a write succeeds again.
    void writeFailed(const QString &reason);

private:
    struct Job;
    void start();
    void finished(const std::shared_ptr<Job> &job, bool ok, const QString &error);

    Document &mDocument;
    RecoveryStore &mStore;
    Overlay mOverlay;
    MapFileOf mMapFileOf;
    QTimer mPause;
    QTimer mLongest;
    QThreadPool mPool;
    std::shared_ptr<Job> mWriting;
    bool mAgain = false; // a change came while writing
    bool mFailureSaid = false;
    QDateTime mLastChange;
};

} // namespace Vortalis
