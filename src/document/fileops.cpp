#include "fileops.h"

#include "filereader.h"
#include "systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vortalis::FileOps {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// How much of a file being written is handed to the disk at a time.
constexpr qint64 kWritebackStep = qint64(8) << 20;

// Asks the system to start writing a range of the file out; only a hint, so its failure
// changes nothing.
void startWriteback(int fd, qint64 offset, qint64 length)
{
#ifdef Q_OS_LINUX
    if (fd >= 0)
        ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(fd);
    Q_UNUSED(offset);
    Q_UNUSED(length);
#endif
}

QString notARegularFileText()
{
    return QStringLiteral("ce n'est pas un fichier ordinaire (tube, socket ou disque) : il "
                          "n'est pas remplac\u00e9");
}

// Writes into a character device as any program does: it cannot be replaced, nor written to
// whole or not at all.
bool writeIntoDevice(const QString &path, const std::function<bool(const Sink &)> &produce,
                     QString *error)
{
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        setError(error, SystemError::text(errno));
        return false;
    }
    int failure = 0;
    const Sink sink = [&](QByteArrayView part) {
        const char *data = part.data();
        qsizetype left = part.size();
        while (left > 0 && failure == 0) {
            const ssize_t n = ::write(fd, data, size_t(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure = n < 0 ? errno : EIO;
                break;
            }
            data += n;
            left -= n;
        }
        return failure == 0;
    };
    const bool produced = produce(sink);
    if (::close(fd) != 0 && failure == 0 && errno != EINTR)
        failure = errno;
    if (failure != 0 || !produced) {
        setError(error,
                 failure != 0 ? SystemError::text(failure)
                              : QStringLiteral("écriture interrompue"));
        return false;
    }
    return true;
}

} // namespace

Target targetOf(const QString &path, QString *error, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (::lstat(name.constData(), &info) != 0) {
        if (errno == ENOENT)
            return Target::Missing;
        setError(error, SystemError::text(errno));
        return Target::Refused;
    }
    if (S_ISLNK(info.st_mode)) {
        if (links == Links::Replace)
            return Target::Missing;
        if (::stat(name.constData(), &info) != 0) {
            // A link to nothing yet: the file it names is created.
            if (errno == ENOENT)
                return Target::Missing;
            setError(error, SystemError::text(errno));
            return Target::Refused;
        }
    }
    if (S_ISREG(info.st_mode))
        return Target::Regular;
    if (S_ISCHR(info.st_mode) && links == Links::Follow)
        return Target::CharacterDevice;
    setError(error, S_ISDIR(info.st_mode) ? SystemError::text(EISDIR) : notARegularFileText());
    return Target::Refused;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error,
               FileIdentity *writtenFile, Links links)
{
    return writeFileInParts(
            path, [&bytes](const Sink &sink) { return sink(bytes); }, error, writtenFile, links);
}

bool writeFileInParts(const QString &path, const std::function<bool(const Sink &)> &produce,
                      QString *error, FileIdentity *writtenFile, Links links)
{
    if (writtenFile)
        *writtenFile = {};
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Nom de fichier vide"));
        return false;
    }
    switch (targetOf(path, error, links)) {
    case Target::Refused:
        return false;
    case Target::CharacterDevice:
        return writeIntoDevice(path, produce, error);
    case Target::Missing:
        // A planted link goes, never the file it points to; the new file takes its place.
        if (links == Links::Replace && QFileInfo(path).isSymLink()
            && ::unlink(QFile::encodeName(path).constData()) != 0) {
            setError(error, SystemError::text(errno));
            return false;
        }
        break;
    case Target::Regular:
        break;
    }
    QSaveFile file(path);
    // Never fall back to writing in place: a failed write must leave the old file whole.
    file.setDirectWriteFallback(false);
    // Qt's error texts are not reliable here (a short write reports "Unknown error"), so the
    // reason is the system's error number, read right after the call that failed.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, SystemError::text(errno));
        return false;
    }
    int failure = 0;
    bool failed = false;
    qint64 written = 0;
    qint64 handedToDisk = 0;
    const Sink sink = [&](QByteArrayView part) {
        if (failed)
            return false;
        errno = 0;
        if (file.write(part.data(), part.size()) != part.size()) {
            failed = true;
            failure = errno;
            return false;
        }
        written += part.size();
        // A large file starts on its way to the disk while the rest is still being made, so
        // that the sync of the commit has less left to wait for.
        if (written - handedToDisk >= kWritebackStep) {
            errno = 0;
            if (!file.flush()) {
                failed = true;
                failure = errno;
                return false;
            }
            startWriteback(file.handle(), handedToDisk, written - handedToDisk);
            handedToDisk = written;
        }
        return true;
    };
    const bool produced = produce(sink);
    // The last part may still sit in the write buffer; commit() would not see its failure and
    // would put a cut file in place of the old one.
    if (produced && !failed) {
        errno = 0;
        if (!file.flush() || file.error() != QFileDevice::NoError) {
            failed = true;
            failure = errno;
        }
    }
    // The file as it goes in place; renaming it changes neither its inode nor its time.
    if (produced && !failed && writtenFile)
        *writtenFile = FileIdentity::ofDescriptor(file.handle());
    if (!produced || failed) {
        setError(error,
                 failed ? SystemError::text(failure) : QStringLiteral("écriture interrompue"));
        // The temporary file goes with the QSaveFile.
        file.cancelWriting();
        return false;
    }
    errno = 0;
    if (!file.commit()) {
        setError(error, SystemError::text(errno));
        return false;
    }
    return true;
}

bool readFile(const QString &path, QByteArray *bytes, QString *error, qint64 limit)
{
    FileReader file;
    if (!file.open(path, limit)) {
        setError(error, file.errorString());
        return false;
    }
    // Memory may run out below the bound: the reason is then the file's size, in words.
    try {
        // The size when opened is a hint only: the file may change while it is read.
        QByteArray data(std::min(file.sizeWhenOpened(), limit) + 1, Qt::Uninitialized);
        qsizetype used = 0;
        for (;;) {
            if (used == data.size())
                data.resize(std::min<qint64>(limit + 1, data.size() * 2));
            const qint64 n = file.read(data.data() + used, data.size() - used);
            if (n < 0) {
                setError(error, file.errorString());
                return false;
            }
            if (n == 0)
                break;
            used += qsizetype(n);
        }
        data.truncate(used);
        if (bytes)
            *bytes = std::move(data);
    } catch (const std::bad_alloc &) {
        setError(error, FileReader::tooLargeForMemoryText());
        return false;
    }
    return true;
}

bool canOpenForReading(const QString &path)
{
    if (path.isEmpty() || QFileInfo(path).isDir())
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool hasUndecodableName(const QString &path)
{
    return path.contains(QChar::ReplacementCharacter) && !QFileInfo(path).exists()
            && !QFileInfo(path).isSymLink();
}

QStringList mapFileNames(const QString &directory)
{
    const QDir dir(directory);
    const QStringList entries = dir.entryList(
            {QStringLiteral("*.map")},
            QDir::Files | QDir::CaseSensitive | QDir::Hidden | QDir::System, QDir::Unsorted);
    const QSet<QString> listed(entries.cbegin(), entries.cend());
    // Qt leaves out a name that the system's encoding cannot hold; the directory itself is read
    // so that such a file is listed too, where it stands, and the user told why it cannot be
    // opened instead of not finding it.
    QStringList names;
    DIR *stream = ::opendir(QFile::encodeName(dir.path()).constData());
    if (!stream)
        return names;
    while (const dirent *entry = ::readdir(stream)) {
        const QByteArray raw(entry->d_name);
        const QString name = QFile::decodeName(raw);
        if (!name.endsWith(QLatin1String(".map")))
            continue;
        if (QFile::encodeName(name) == raw) {
            if (listed.contains(name))
                names.append(name);
            continue;
        }
        struct stat info;
        if (::fstatat(::dirfd(stream), entry->d_name, &info, 0) == 0 && !S_ISDIR(info.st_mode))
            names.append(name);
    }
    ::closedir(stream);
    return names;
}

bool removeFile(const QString &path, QString *error)
{
    QFile file(path);
    errno = 0;
    if (!file.remove()) {
        setError(error, SystemError::text(errno));
        return false;
    }
    return true;
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace Vortalis::FileOps
