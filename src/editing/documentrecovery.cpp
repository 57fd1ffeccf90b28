#include "documentrecovery.h"

#include "document.h"

#include <QDir>

namespace Vortalis {

struct DocumentRecovery::Job
{
    LevelStore snapshot;
    RecoveryStore::Info info;
    QString mapPath;
    QString infoPath;
    std::atomic_bool abandoned = false;
};

DocumentRecovery::DocumentRecovery(Document &document, RecoveryStore &store, QObject *parent)
    : QObject(parent)
    , mDocument(document)
    , mStore(store)
{
    mPool.setMaxThreadCount(1);
    mPause.setSingleShot(true);
    mPause.setInterval(kPauseMilliseconds);
    mLongest.setSingleShot(true);
    mLongest.setInterval(kLongestMilliseconds);
    connect(&mPause, &QTimer::timeout, this, &DocumentRecovery::writeNow);
    connect(&mLongest, &QTimer::timeout, this, &DocumentRecovery::writeNow);

    // Any part of any level: a part added to the levels is followed without a word here.
    connect(&document, &Document::levelChanged, this, &DocumentRecovery::noteChange);
    for (auto signal : {&Document::levelInserted, &Document::levelRemoved})
        connect(&document, signal, this, &DocumentRecovery::noteChange);
    connect(&document, &Document::levelMoved, this, &DocumentRecovery::noteChange);
    connect(&document, &Document::modifiedChanged, this, [this](bool modified) {
        // Back at the saved state (by undo, or a document read): the file holds it all.
        if (modified)
            noteChange();
        else
            discard();
    });
}

DocumentRecovery::~DocumentRecovery()
{
    if (mWriting)
        mWriting->abandoned = true;
    mPool.waitForDone();
}

void DocumentRecovery::setDelays(int pauseMilliseconds, int longestMilliseconds)
{
    mPause.setInterval(pauseMilliseconds);
    mLongest.setInterval(longestMilliseconds);
}

void DocumentRecovery::noteChange()
{
    mLastChange = QDateTime::currentDateTime();
    mPause.start();
    if (!mLongest.isActive())
        mLongest.start();
}

void DocumentRecovery::writeNow()
{
    mPause.stop();
    mLongest.stop();
    if (mWriting) {
        // One write at a time: the next starts with a fresh copy when this one is done.
        mAgain = true;
        return;
    }
    start();
}

void DocumentRecovery::start()
{
    if (!mStore.isClaimed())
        return;
    auto job = std::make_shared<Job>();
    job->snapshot = mDocument.store();
    if (mOverlay)
        mOverlay(job->snapshot);
    if (!mLastChange.isValid())
        mLastChange = QDateTime::currentDateTime();
    job->info = {mDocument.store().Fichier, mLastChange, QDir::currentPath(), std::nullopt};
    if (mMapFileOf)
        job->info.mapFile = mMapFileOf();
    job->mapPath = mStore.mapPath();
    job->infoPath = mStore.infoPath();
    mWriting = job;
    mPool.start([this, job] {
        QString error;
        const bool ok = RecoveryStore::write(job->mapPath, job->infoPath, job->snapshot, job->info,
                                             &error, [&job] { return !job->abandoned; });
        QMetaObject::invokeMethod(
                this, [this, job, ok, error] { finished(job, ok, error); }, Qt::QueuedConnection);
    });
}

void DocumentRecovery::finished(const std::shared_ptr<Job> &job, bool ok, const QString &error)
{
    if (job != mWriting)
        return; // abandoned, and its outcome already dealt with
    mWriting.reset();
    if (ok) {
        mFailureSaid = false;
        emit written();
    } else if (!mFailureSaid) {
        mFailureSaid = true;
        emit writeFailed(error);
    }
    if (std::exchange(mAgain, false))
        start();
}

void DocumentRecovery::discard()
{
    mPause.stop();
    mLongest.stop();
    mAgain = false;
    if (mWriting) {
        mWriting->abandoned = true;
        // Abandoned between two parts of a megabyte: the wait is short, and afterwards no
        // write can bring the file back.
        mPool.waitForDone();
        mWriting.reset();
    }
    mStore.removeOwn();
}

void DocumentRecovery::finish()
{
    discard();
    mStore.release();
}

void DocumentRecovery::waitForWrite()
{
    mPool.waitForDone();
}

} // namespace Vortalis
