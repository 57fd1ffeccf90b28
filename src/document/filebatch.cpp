#include "filebatch.h"

#include "systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vortalis {

namespace {

// A hidden name in the same folder, so that the rename stays on one file system.
QString temporaryName(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2~").arg(
            info.fileName(), QString::number(QRandomGenerator::global()->generate64(), 36)));
}

// Writes the whole file; the system's error number on failure, else 0.
int writeNew(const QByteArray &name, const QByteArray &bytes)
{
    int fd;
    do {
        // O_EXCL: never a file or a link that someone else put there first.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    int failure = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A short write that returns 0 has no error number of its own: the disk is full.
            failure = n < 0 ? errno : ENOSPC;
            break;
        }
        data += n;
        left -= n;
    }
    // The bytes are on the disk before the file takes the place of an old one.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        ::unlink(name.constData());
    return failure;
}

} // namespace

FileBatch::~FileBatch()
{
    discard();
}

bool FileBatch::add(const QString &path, const QByteArray &bytes)
{
    if (!mError.isEmpty())
        return false;
    if (path.isEmpty()) {
        mError = QStringLiteral("Nom de fichier vide");
        return false;
    }
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        mError = QStringLiteral("%1 : %2").arg(path, SystemError::text(EISDIR));
        return false;
    }
    // A link is replaced; anything else that is not a regular file (a device, a FIFO, a
    // socket) is no file to put another in place of.
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)
        && !S_ISLNK(info.st_mode)) {
        mError = QStringLiteral("%1 : ce n'est pas un fichier ordinaire (p\u00e9riph\u00e9rique, "
                                "tube ou socket) : il n'est pas remplac\u00e9")
                         .arg(path);
        return false;
    }
    int failure;
    QString temporary;
    do {
        temporary = temporaryName(path);
        failure = writeNew(QFile::encodeName(temporary), bytes);
    } while (failure == EEXIST);
    if (failure != 0) {
        mError = QStringLiteral("%1 : %2").arg(path, SystemError::text(failure));
        discard();
        return false;
    }
    mStaged.push_back({path, temporary});
    return true;
}

bool FileBatch::commit()
{
    if (!mError.isEmpty())
        return false;
    for (size_t i = 0; i < mStaged.size(); ++i) {
        const Staged &staged = mStaged[i];
        // rename() replaces a link at the place itself, not the file it points to.
        if (::rename(QFile::encodeName(staged.temporary).constData(),
                     QFile::encodeName(staged.path).constData())
            == 0) {
            mPlaced << staged.path;
            continue;
        }
        const QString reason = SystemError::text(errno);
        for (size_t j = i; j < mStaged.size(); ++j)
            mNotPlaced << mStaged[j].path;
        mError = QStringLiteral("%1 : %2 ; écrits : %3 ; non écrits : %4")
                         .arg(staged.path, reason,
                              mPlaced.isEmpty() ? QStringLiteral("aucun")
                                                : mPlaced.join(QStringLiteral(", ")),
                              mNotPlaced.join(QStringLiteral(", ")));
        mStaged.erase(mStaged.begin(), mStaged.begin() + qsizetype(i));
        discard();
        return false;
    }
    mStaged.clear();
    return true;
}

void FileBatch::discard()
{
    for (const Staged &staged : mStaged)
        ::unlink(QFile::encodeName(staged.temporary).constData());
    mStaged.clear();
}

} // namespace Vortalis
