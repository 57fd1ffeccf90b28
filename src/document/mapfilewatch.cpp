#include "mapfilewatch.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace Vortalis {

namespace {

constexpr int kSettleMilliseconds = 250;

} // namespace

MapFileWatch::MapFileWatch(QObject *parent)
    : QObject(parent)
    , mWatcher(new QFileSystemWatcher(this))
{
    mSettle.setSingleShot(true);
    mSettle.setInterval(kSettleMilliseconds);
    connect(&mSettle, &QTimer::timeout, this, &MapFileWatch::settle);
    connect(mWatcher, &QFileSystemWatcher::fileChanged, this, &MapFileWatch::onEvent);
    // An atomic write replaces the file by another one; the folder hears of it even when the
    // old file's watch is gone, and of a file that comes back after being deleted.
    connect(mWatcher, &QFileSystemWatcher::directoryChanged, this, &MapFileWatch::onEvent);
}

void MapFileWatch::watch(const QString &path)
{
    watch(path, FileIdentity::ofPath(QFileInfo(path).absoluteFilePath()));
}

void MapFileWatch::watch(const QString &path, const Identity &known)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (absolute != mPath) {
        clear();
        mPath = absolute;
    }
    mKnown = known;
    mNotified = mKnown;
    rewatch();
    // No event will come for a change made before the watch began.
    if (changedOnDisk())
        mSettle.start();
}

void MapFileWatch::clear()
{
    mSettle.stop();
    if (!mWatcher->files().isEmpty())
        mWatcher->removePaths(mWatcher->files());
    if (!mWatcher->directories().isEmpty())
        mWatcher->removePaths(mWatcher->directories());
    mPath.clear();
    mKnown = {};
    mNotified = {};
}

void MapFileWatch::rewatch()
{
    if (mPath.isEmpty())
        return;
    // A replaced file is another file: the watch of the old one says nothing more.
    if (!mWatcher->files().isEmpty())
        mWatcher->removePaths(mWatcher->files());
    if (QFileInfo::exists(mPath))
        mWatcher->addPath(mPath);
    const QString folder = QFileInfo(mPath).absolutePath();
    if (!mWatcher->directories().contains(folder))
        mWatcher->addPath(folder);
}

bool MapFileWatch::changedOnDisk() const
{
    if (mPath.isEmpty())
        return false;
    const Identity now = FileIdentity::ofPath(mPath);
    return now.exists && now != mKnown;
}

void MapFileWatch::onEvent()
{
    if (!mPath.isEmpty())
        mSettle.start();
}

void MapFileWatch::settle()
{
    rewatch();
    const Identity now = FileIdentity::ofPath(mPath);
    if (!now.exists || now == mKnown || now == mNotified)
        return;
    mNotified = now;
    emit changedOutside();
}

} // namespace Vortalis
