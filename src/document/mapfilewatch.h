#pragma once

#include "fileidentity.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QFileSystemWatcher;

namespace Vortalis {

// Follows the file of the open map on disk, so that a change made by another program (a tool,
// a checkout, a copy) is noticed. The file is told by its identity (device, inode, size and
// modification time) as the document last read or wrote it, so the editor's own saves are not
// taken for another program's change: their identity is recorded right after them.
class MapFileWatch : public QObject
{
    Q_OBJECT

public:
    // A file as the document last read or wrote it.
    using Identity = FileIdentity;

    explicit MapFileWatch(QObject *parent = nullptr);

    // The document now holds the file as it is on disk now. Only for a file nobody else may
    // be writing: after a read or a write, give the identity of the file that was read or
    // written instead.
    void watch(const QString &path);
    // The document holds the file as it was when it had the identity `known` (the file just
    // read or written, or the one work taken back after a stop was based on): a file changed
    // since is said as any other program's change.
    void watch(const QString &path, const Identity &known);
    // The document comes from no file (New).
    void clear();
    QString path() const { return mPath; }
    Identity known() const { return mKnown; }

    // The file on disk is not the one the document was read from or saved to: another program
    // wrote it. A file that is gone counts as unchanged: saving writes it again.
    bool changedOnDisk() const;
    // How long the file must stay quiet before a change counts, so that a program writing it
    // in several steps is heard once, when it is done.
    void setSettleDelay(int milliseconds) { mSettle.setInterval(milliseconds); }

signals:
    // The file was changed by another program; said once for each version of it.
    void changedOutside();

private:
    void onEvent();
    void settle();
    void rewatch();

    QFileSystemWatcher *mWatcher = nullptr;
    QTimer mSettle;
    QString mPath; // absolute; empty: no file
    Identity mKnown;
    Identity mNotified;
};

} // namespace Vortalis
