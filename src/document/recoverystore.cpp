/*
 * Keeps a rescue copy of the open document in a folder shared by the running editors, and finds
 * the copies left by editors that ended. A copy is a map file, an info file in JSON and a lock
 * file under one id; the lock tells whether an editor still owns the other two. claim must succeed
 * before mapPath and infoPath give a name to write to. staleEntries takes the lock of each ended
 * editor's copy and holds it in mHeld until adopt, keepAside, releaseEntry or leave settles that
 * entry.
 */
#include "recoverystore.h"

#include "fileops.h"
#include "mapfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <algorithm>

namespace Vortalis {

namespace {

constexpr char kMapSuffix[] = ".map";
constexpr char kInfoSuffix[] = ".info";
constexpr char kLockSuffix[] = ".lock";

// The lock is only prepared here: the caller still has to take it with tryLock, and destroying the
// object gives it up.
std::unique_ptr<QLockFile> makeLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process has ended is stale: an editor left open for hours still
    // holds its file.
    lock->setStaleLockTime(0);
    return lock;
}

// A map name as a part of a file name: anything but plain letters, digits, '-' and '_' would
// make another path or a name the file managers mangle.
QString fileNamePart(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("sans-nom");
    QString part = name;
    // Each refused character becomes one '_', so the length stays the same: "niveau 1/b" gives
    // "niveau_1_b".
    for (QChar &c : part) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-')
                || c == QLatin1Char('_');
        if (!plain)
            c = QLatin1Char('_');
    }
    return part;
}

} // namespace

RecoveryStore::RecoveryStore(QString folder)
    : mFolder(std::move(folder))
{ }

RecoveryStore::~RecoveryStore() = default;

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/recovery");
}

QString RecoveryStore::keptFolder() const
{
    return mFolder + QStringLiteral("/kept");
}

QString RecoveryStore::pathOf(const QString &id, const char *suffix) const
{
    return mFolder + QLatin1Char('/') + id + QLatin1String(suffix);
}

QString RecoveryStore::mapPath() const
{
    // Empty until claim has succeeded, and again after release.
    return mOwnId.isEmpty() ? QString() : pathOf(mOwnId, kMapSuffix);
}

QString RecoveryStore::infoPath() const
{
    return mOwnId.isEmpty() ? QString() : pathOf(mOwnId, kInfoSuffix);
}

bool RecoveryStore::claim(QString *error)
{
    // A second call keeps the id and the lock already taken.
    if (mOwnLock)
        return true;
    if (!QDir().mkpath(mFolder)) {
        if (error)
            *error = QStringLiteral("le dossier « %1 » ne peut pas être créé").arg(mFolder);
        return false;
    }
    const QString stamp
            = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // The first try uses the time and process number alone, the next ones add "-1", "-2" and so on
    // up to "-99", for a name already taken within the same second.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString id = QStringLiteral("editeur-%1-%2").arg(stamp, pid);
        if (attempt > 0)
            id += QLatin1Char('-') + QString::number(attempt);
        // A name still in use, even by a file whose editor is gone, is left to be offered.
        if (QFileInfo::exists(pathOf(id, kMapSuffix)))
            continue;
        auto lock = makeLock(pathOf(id, kLockSuffix));
        if (lock->tryLock(0)) {
            mOwnId = id;
            mOwnLock = std::move(lock);
            return true;
        }
        // LockFailedError means that somebody else holds this name, so the next one may do.
        // Another error, such as a folder that cannot be written, would come back for every name.
        if (lock->error() != QLockFile::LockFailedError)
            break;
    }
    if (error)
        *error = QStringLiteral("le verrou du fichier de secours ne peut pas être pris dans « %1 »")
                         .arg(mFolder);
    return false;
}

// The map goes first and its info after it, so a write that stops between the two leaves the new
// map beside the old info or none. False can therefore also mean that the map was written and only
// the info failed.
bool RecoveryStore::write(const QString &mapPath, const QString &infoPath, const LevelStore &store,
                          const Info &info, QString *error, const std::function<bool()> &goOn)
{
    // The folder is the program's own: a link found there was planted, and is replaced
    // rather than written through.
    if (!MapFile::Enregistre(store, mapPath, error, goOn, nullptr, FileOps::Links::Replace))
        return false;
    QJsonObject object;
    object.insert(QStringLiteral("name"), info.name);
    object.insert(QStringLiteral("levels"), store.levelCount());
    object.insert(QStringLiteral("changed"), info.changed.toUTC().toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("folder"), info.folder);
    if (info.mapFile) {
        // As text: a device or inode number may not fit a JSON number.
        const MapFileWatch::Identity &id = *info.mapFile;
        QJsonObject file;
        file.insert(QStringLiteral("exists"), id.exists);
        file.insert(QStringLiteral("device"), QString::number(id.device));
        file.insert(QStringLiteral("inode"), QString::number(id.inode));
        file.insert(QStringLiteral("size"), QString::number(id.size));
        file.insert(QStringLiteral("modified"), QString::number(id.modified));
        object.insert(QStringLiteral("mapFile"), file);
    }
    return FileOps::writeFile(infoPath, QJsonDocument(object).toJson(), error, nullptr,
                              FileOps::Links::Replace);
}

bool RecoveryStore::isPlainMapName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
            && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

// Each part of the record is read on its own: an unreadable file gives a blank Info, a missing
// level count gives -1, and a missing or malformed date stays invalid, which staleEntries then
// replaces by the map's modification time.
RecoveryStore::Info RecoveryStore::readInfo(const QString &infoPath)
{
    Info info;
    QByteArray bytes;
    if (!FileOps::readFile(infoPath, &bytes, nullptr, qint64(1) << 20))
        return info;
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    info.name = object.value(QStringLiteral("name")).toString();
    info.changed = QDateTime::fromString(object.value(QStringLiteral("changed")).toString(),
                                         Qt::ISODateWithMs);
    info.folder = object.value(QStringLiteral("folder")).toString();
    info.levels = object.value(QStringLiteral("levels")).toInt(-1);
    // A name holding a slash, or "..", would lead out of the folder once joined to a path. The
    // folder is dropped with it, while the date and the level count are kept.
    if (!info.name.isEmpty() && !isPlainMapName(info.name)) {
        info.name.clear();
        info.folder.clear();
    }
    const QJsonValue fileValue = object.value(QStringLiteral("mapFile"));
    if (fileValue.isObject()) {
        const QJsonObject file = fileValue.toObject();
        const auto number = [&file](const char *key) {
            return file.value(QLatin1String(key)).toString();
        };
        // One flag for each number: a missing key reads as an empty text, which fails to convert,
        // so a record lacking a single number is refused whole.
        bool ok[4] = {};
        MapFileWatch::Identity id;
        id.exists = file.value(QStringLiteral("exists")).toBool();
        id.device = number("device").toULongLong(&ok[0]);
        id.inode = number("inode").toULongLong(&ok[1]);
        id.size = number("size").toLongLong(&ok[2]);
        id.modified = number("modified").toLongLong(&ok[3]);
        // A damaged record is no record: the file is then taken as it is at the start.
        if (std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }))
            info.mapFile = id;
    }
    return info;
}

// Goes on to the info file even when the map could not be removed. A file that does not exist
// counts as removed, so the call can be repeated.
bool RecoveryStore::removeOwn(QString *error)
{
    if (mOwnId.isEmpty())
        return true;
    bool removed = true;
    for (const char *suffix : {kMapSuffix, kInfoSuffix}) {
        const QString path = pathOf(mOwnId, suffix);
        if (QFileInfo::exists(path) && !FileOps::removeFile(path, error))
            removed = false;
    }
    return removed;
}

void RecoveryStore::release()
{
    // The files go while the lock is still held, so that no other editor finds them unlocked and
    // offers them. The id goes last because removeOwn builds the paths from it.
    removeOwn();
    mOwnLock.reset(); // unlocking removes the lock file
    mOwnId.clear();
}

QList<RecoveryStore::Entry> RecoveryStore::staleEntries()
{
    QList<Entry> entries;
    const QDir dir(mFolder);
    QStringList ids;
    // Locks are listed too, so that one left without a map is cleaned up below. An id usually
    // shows up twice, by its map and by its lock, and is kept once.
    const QStringList names = dir.entryList({QStringLiteral("*.map"), QStringLiteral("*.lock")},
                                            QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString id = name.left(name.lastIndexOf(QLatin1Char('.')));
        // An entry whose lock is already in mHeld is not returned a second time.
        if (id != mOwnId && !mHeld.count(id) && !ids.contains(id))
            ids.append(id);
    }
    for (const QString &id : ids) {
        auto lock = makeLock(pathOf(id, kLockSuffix));
        // Taking the lock without waiting is the test: it succeeds when there is no lock file or
        // when the process named in it has ended on this computer.
        if (!lock->tryLock(0)) {
            // Held by an editor that runs here: its file is its own. Qt proves an editor gone
            // only on this computer; any other lock is told to the user, never passed over.
            qint64 pid = 0;
            QString host;
            QString application;
            const QString map = pathOf(id, kMapSuffix);
            if (lock->error() != QLockFile::LockFailedError || !QFileInfo::exists(map))
                continue;
            // Stays Unreadable unless the lock file tells who holds it. Such an entry is returned
            // without its lock being held here, so mHeld has nothing for it.
            Entry entry{id, map, readInfo(pathOf(id, kInfoSuffix)), Lock::Unreadable, {}};
            if (lock->getLockInfo(&pid, &host, &application)) {
                if (host.isEmpty() || host == QSysInfo::machineHostName())
                    continue;
                entry.lock = Lock::OtherComputer;
                entry.lockHost = host;
            }
            if (!entry.info.changed.isValid())
                entry.info.changed = QFileInfo(map).lastModified();
            entries.append(entry);
            continue;
        }
        // A write cut short by the end of its editor leaves its temporary file.
        const QStringList leftovers
                = dir.entryList({id + QStringLiteral(".map.*"), id + QStringLiteral(".info.*")},
                                QDir::Files | QDir::Hidden);
        // Done only with the lock in hand: a running editor may still be writing through such a
        // file.
        for (const QString &leftover : leftovers)
            QFile::remove(dir.filePath(leftover));
        const QString map = pathOf(id, kMapSuffix);
        // An info file without its map has nothing to give back.
        if (!QFileInfo::exists(map)) {
            QFile::remove(pathOf(id, kInfoSuffix));
            continue; // the lock goes with `lock`
        }
        Entry entry{id, map, readInfo(pathOf(id, kInfoSuffix)), Lock::Ended, {}};
        if (!entry.info.changed.isValid())
            entry.info.changed = QFileInfo(map).lastModified();
        entries.append(entry);
        // Held from here on, so that another editor started meanwhile does not offer the same
        // file.
        mHeld[id] = std::move(lock);
    }
    // The latest change comes first.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.info.changed > b.info.changed; });
    return entries;
}

// Makes the entry's files this editor's own by renaming them to the claimed id, so claim must come
// first. The entry's lock is let go only once the map has moved; when the rename fails, the entry
// keeps its files and its lock.
bool RecoveryStore::adopt(const Entry &entry, QString *error)
{
    if (!mOwnLock) {
        if (error)
            *error = QStringLiteral("aucun fichier de secours n'est pris");
        return false;
    }
    // QFile::rename does not overwrite, so an own map still in place would make the rename below
    // fail.
    removeOwn();
    QFile file(entry.mapPath);
    if (!file.rename(mapPath())) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The result is not checked: a map without its info is still found by staleEntries, only
    // without its name.
    QFile::rename(pathOf(entry.id, kInfoSuffix), infoPath());
    releaseEntry(entry);
    return true;
}

void RecoveryStore::releaseEntry(const Entry &entry)
{
    // Destroying the lock object unlocks it and removes its file. Entries that were not Ended have
    // none here, hence the removal by hand below.
    mHeld.erase(entry.id);
    // The user chose to take the file of a lock nobody could prove dead: the lock goes with it.
    if (entry.lock != Lock::Ended)
        QFile::remove(pathOf(entry.id, kLockSuffix));
}

// Gives up the lock but leaves the map and info in place, so a later staleEntries can offer them
// again.
void RecoveryStore::leave(const Entry &entry)
{
    mHeld.erase(entry.id);
}

bool RecoveryStore::keepAside(const Entry &entry, QString *error)
{
    if (!QDir().mkpath(keptFolder())) {
        if (error)
            *error = QStringLiteral("le dossier « %1 » ne peut pas être créé").arg(keptFolder());
        return false;
    }
    // The date first, so that the names sort by age.
    const QString base = keptFolder() + QLatin1Char('/')
            + entry.info.changed.toLocalTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
            + QLatin1Char('_') + fileNamePart(entry.info.name);
    QString target = base + QLatin1String(kMapSuffix);
    // The first name is the bare one, then "-2", "-3" and so on, so two maps of the same name and
    // second are both kept.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + QLatin1Char('-') + QString::number(n) + QLatin1String(kMapSuffix);
    QFile file(entry.mapPath);
    if (!file.rename(target)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The info is dropped, since the date and the name now stand in the file name.
    QFile::remove(pathOf(entry.id, kInfoSuffix));
    releaseEntry(entry);
    pruneKept();
    return true;
}

void RecoveryStore::pruneKept()
{
    // Names start with the date, so sorting by name puts the oldest first, and takeFirst removes
    // from that end until kKeptCount are left.
    QStringList kept
            = QDir(keptFolder()).entryList({QStringLiteral("*.map")}, QDir::Files, QDir::Name);
    while (kept.size() > kKeptCount)
        QFile::remove(keptFolder() + QLatin1Char('/') + kept.takeFirst());
}

} // namespace Vortalis
