#include "filereader.h"

#include "systemerror.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vortalis {

FileReader::~FileReader()
{
    close();
}

QString FileReader::tooLargeText()
{
    return QStringLiteral("fichier trop volumineux");
}

QString FileReader::tooLargeText(qint64 size, qint64 limit)
{
    return QStringLiteral("fichier trop volumineux : %1 octets, au plus %2 pour un fichier de "
                          "ce genre")
            .arg(size)
            .arg(limit);
}

QString FileReader::tooLargeForMemoryText()
{
    return QStringLiteral("fichier trop volumineux pour la m\u00e9moire disponible");
}

bool FileReader::fail(const QString &reason)
{
    mError = reason;
    close();
    return false;
}

bool FileReader::open(const QString &path, qint64 limit)
{
    close();
    mError.clear();
    mTotal = 0;
    mSize = 0;
    mIdentity = {};
    mLimit = limit;
    if (path.isEmpty())
        return fail(QStringLiteral("Nom de fichier vide"));
    // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever if none comes.
    const QByteArray name = QFile::encodeName(path);
    do {
        mFd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (mFd < 0 && errno == EINTR);
    if (mFd < 0) {
        const int failure = errno;
        // A name the system's encoding cannot hold came in with replacement characters.
        if (failure == ENOENT && path.contains(QChar::ReplacementCharacter))
            return fail(SystemError::text(EILSEQ));
        return fail(SystemError::text(failure));
    }
    struct stat info;
    if (::fstat(mFd, &info) != 0)
        return fail(SystemError::text(errno));
    // The size the file system gives means nothing for anything but a regular file: it is 0
    // for a device or a FIFO, whose reading may never end.
    if (S_ISDIR(info.st_mode))
        return fail(QStringLiteral("c'est un dossier, pas un fichier"));
    if (!S_ISREG(info.st_mode))
        return fail(
                QStringLiteral("ce n'est pas un fichier ordinaire (p\u00e9riph\u00e9rique, tube "
                               "ou socket)"));
    if (qint64(info.st_size) > limit)
        return fail(tooLargeText(qint64(info.st_size), limit));
    mSize = qint64(info.st_size);
    mIdentity = FileIdentity::of(info);
    // A regular file never blocks; reads go back to the usual blocking mode all the same.
    const int flags = ::fcntl(mFd, F_GETFL);
    if (flags >= 0)
        ::fcntl(mFd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

qint64 FileReader::read(char *buffer, qint64 capacity)
{
    Q_ASSERT(capacity > 0); // a read of nothing would look like the end of the file
    if (mFd < 0) {
        if (mError.isEmpty())
            mError = QStringLiteral("fichier non ouvert");
        return -1;
    }
    // One byte beyond the limit is asked for, so that a file that grew past it is seen.
    const qint64 room = mLimit - mTotal + 1;
    const size_t size = size_t(std::min(capacity, room));
    ssize_t n;
    do {
        n = mReadCall ? mReadCall(mFd, buffer, size) : ::read(mFd, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        fail(SystemError::text(errno));
        return -1;
    }
    mTotal += n;
    if (mTotal > mLimit) {
        fail(tooLargeText());
        return -1;
    }
    if (n == 0 && mTotal < mSize) {
        fail(QStringLiteral("le fichier a raccourci pendant sa lecture"));
        return -1;
    }
    return qint64(n);
}

void FileReader::close()
{
    if (mFd >= 0) {
        ::close(mFd);
        mFd = -1;
    }
}

} // namespace Vortalis
