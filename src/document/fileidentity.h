#pragma once

#include <QString>

struct stat;

namespace Vortalis {

// A file as it was at one moment: which file (device and inode) and which version of it (size
// and modification time). Taken from the descriptor that was read or written, never from a
// later look at the name, since another program may put another file under the name between
// the two.
struct FileIdentity
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    bool operator==(const FileIdentity &) const = default;

    // A regular file's identity from its status; none for anything else.
    static FileIdentity of(const struct stat &info);
    // The identity of the regular file open on `fd`, or of the one the path names now.
    static FileIdentity ofDescriptor(int fd);
    static FileIdentity ofPath(const QString &path);
};

} // namespace Vortalis
