#pragma once

#include "levelstore.h"
#include "mapfilewatch.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QLockFile;

namespace Vortalis {

// The recovery files of the editors of this user, in one folder of the user's data: each
// running editor writes its whole document to a file of its own, held by a lock, so that the
// work since the last save survives the editor's end. A file whose editor no longer runs is
// offered at the next start, and kept aside rather than deleted when refused.
class RecoveryStore
{
public:
    // What goes with a recovery file besides the map's bytes.
    struct Info
    {
        QString name; // the map's name without ".map"; empty for a map without a name
        QDateTime changed; // the last change the file holds
        QString folder; // the working directory the name is relative to
        // The map's file as the editor last read or wrote it, so that a change made to it
        // while no editor ran is still told from the editor's own; none in older files.
        std::optional<MapFileWatch::Identity> mapFile = std::nullopt;
        // How many levels the document had when the file was written; -1 in older files.
        int levels = -1;
    };
    // Whether the editor that wrote a file is known to have ended.
    enum class Lock {
        Ended, // its lock names a process of this computer that no longer runs
        OtherComputer, // its lock names a process of another computer, which may still run
        Unreadable, // its lock is empty or damaged: nobody can tell
    };
    // The file of an editor that stopped without saving.
    struct Entry
    {
        QString id;
        QString mapPath;
        Info info;
        Lock lock = Lock::Ended;
        QString lockHost; // the other computer's name, for OtherComputer
    };

    // How many refused files are kept aside.
    static constexpr int kKeptCount = 10;

    explicit RecoveryStore(QString folder);
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    // The "recovery" folder of the application's data.
    static QString defaultFolder();
    QString folder() const { return mFolder; }
    // Where refused files are kept.
    QString keptFolder() const;

    // Takes a file of this editor's own, under a lock no other editor can take while this one
    // runs; false with the reason when the folder or the lock cannot be made.
    bool claim(QString *error);
    bool isClaimed() const { return mOwnLock != nullptr; }
    QString mapPath() const; // empty until claimed
    QString infoPath() const;

    // Writes a document and its info as this editor's recovery file, each file whole or not at
    // all, through the same writer as Save. Safe on any thread: it touches no member state.
    // `goOn` may abandon the write midway (see MapFile::Enregistre).
    static bool write(const QString &mapPath, const QString &infoPath, const LevelStore &store,
                      const Info &info, QString *error, const std::function<bool()> &goOn = {});
    // Removes this editor's recovery file (its lock stays).
    bool removeOwn(QString *error = nullptr);
    // A normal end: the file and the lock go.
    void release();

    // The files of editors that no longer run, the latest change first. Each stays locked by
    // this store until it is taken back or kept aside, so that an editor starting at the same
    // time does not offer it too. Locks left by editors that had written nothing are removed.
    // A file whose lock cannot show its editor ended (another computer's, or an unreadable
    // one) is listed too, with what its lock says, so that work is never hidden for good; its
    // lock is left alone unless the file is taken back or kept aside.
    QList<Entry> staleEntries();
    // Takes back a stale file, once read into the document: it becomes this editor's own
    // recovery file in one rename, so that no moment passes without a copy on disk.
    bool adopt(const Entry &entry, QString *error);
    // Moves a stale file into the kept folder under a dated name, dropping all but the last
    // kKeptCount kept files; false with the reason when it could not be moved.
    bool keepAside(const Entry &entry, QString *error);
    // Lets go of a stale file without touching it: it is offered again at the next start.
    void leave(const Entry &entry);

    // A record whose map name is not a plain file name (a path such as "../elsewhere/x") is
    // damaged: it gives neither name nor folder, so that the work is taken back without a
    // name rather than saved somewhere the user never chose.
    static Info readInfo(const QString &infoPath);
    // A name a map file can have in its folder: no folder part, nothing the system refuses.
    static bool isPlainMapName(const QString &name);

private:
    QString pathOf(const QString &id, const char *suffix) const;
    void pruneKept();
    void releaseEntry(const Entry &entry);

    QString mFolder;
    QString mOwnId;
    std::unique_ptr<QLockFile> mOwnLock;
    std::map<QString, std::unique_ptr<QLockFile>> mHeld; // stale files being offered
};

} // namespace Vortalis
