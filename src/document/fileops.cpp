#include "fileops.h"

#include "filereader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace Vortalis::FileOps {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFileInParts(
            path, [&bytes](const Sink &sink) { return sink(bytes); }, error);
}

bool writeFileInParts(const QString &path, const std::function<bool(const Sink &)> &produce,
                      QString *error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Nom de fichier vide"));
        return false;
    }
    QSaveFile file(path);
    // Never fall back to writing in place: a failed write must leave the old file whole.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    bool failed = false;
    const Sink sink = [&file, &failed](QByteArrayView part) {
        if (!failed && file.write(part.data(), part.size()) != part.size())
            failed = true;
        return !failed;
    };
    if (!produce(sink) || failed) {
        setError(error, failed ? file.errorString() : QStringLiteral("Ecriture interrompue"));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        setError(error, file.errorString());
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

QStringList mapFileNames(const QString &directory)
{
    QStringList names;
    const QDir dir(directory);
    const QStringList entries = dir.entryList(
            {QStringLiteral("*.map")},
            QDir::Files | QDir::CaseSensitive | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : entries) {
        if (name.endsWith(QLatin1String(".map")))
            names.append(name);
    }
    return names;
}

bool removeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.remove()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

} // namespace Vortalis::FileOps
