/*
 * Turns a file's status into a comparable identity; the lookups by descriptor and by path share
 * one conversion.
 */
#include "fileidentity.h"

#include <QFile>

#include <sys/stat.h>

namespace Vortalis {

FileIdentity FileIdentity::of(const struct stat &info)
{
    FileIdentity id;
    // Two identities with exists false compare equal, so equality alone does not prove there is a
    // file.
    if (!S_ISREG(info.st_mode))
        return id;
    id.exists = true;
    id.device = quint64(info.st_dev);
    id.inode = quint64(info.st_ino);
    id.size = qint64(info.st_size);
    // For example, 2 s and 5 ns become 2000000005.
    id.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return id;
}

FileIdentity FileIdentity::ofDescriptor(int fd)
{
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return {};
    return of(info);
}

FileIdentity FileIdentity::ofPath(const QString &path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return of(info);
}

} // namespace Vortalis
