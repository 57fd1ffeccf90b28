#pragma once

#include "fileidentity.h"

#include <QString>

#include <functional>

#include <sys/types.h>

namespace Vortalis {

// A regular file opened for reading part by part. It refuses what would make a reader wait or
// read without end: a folder, a device, a FIFO, a socket. Opening never blocks, also on a FIFO
// that has no writer. A file that turns out shorter than it was when opened is reported as an
// error, so that a reader never takes a file cut short under it for a whole one.
class FileReader
{
public:
    // The call that reads from the open descriptor, as read(2). Tests put one in its place to
    // make a read fail in the middle of a file.
    using ReadCall = std::function<ssize_t(int fd, void *buffer, size_t size)>;

    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // Opens the file; false with the reason in errorString(). A file larger than `limit` bytes
    // is refused before any byte of it is read.
    bool open(const QString &path, qint64 limit);
    // Reads up to `capacity` bytes (at least 1) into buffer: the number read, 0 at the end of the
    // file, -1 on failure (reason in errorString()). The total read never goes beyond the limit: a
    // file that grows past it while it is read fails instead.
    qint64 read(char *buffer, qint64 capacity);
    void close();

    qint64 sizeWhenOpened() const { return mSize; }
    // The file that was opened, as it was then: what its reader holds, whatever the name
    // stands for by the time the reading is done.
    FileIdentity identity() const { return mIdentity; }
    QString errorString() const { return mError; }
    void setReadCall(ReadCall call) { mReadCall = std::move(call); }

    static QString tooLargeText();
    // A file of `size` bytes where at most `limit` are read.
    static QString tooLargeText(qint64 size, qint64 limit);
    static QString tooLargeForMemoryText();

private:
    bool fail(const QString &reason);

    int mFd = -1;
    qint64 mSize = 0;
    qint64 mLimit = 0;
    qint64 mTotal = 0;
    FileIdentity mIdentity;
    QString mError;
    ReadCall mReadCall;
};

} // namespace Vortalis
