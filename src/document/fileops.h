#pragma once

#include "fileidentity.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace Vortalis::FileOps {

// What a write does with a link standing at the path: write the file it points to (a link
// the user made to keep the file elsewhere), or replace the link itself by the new file (in a
// folder of the program's own, where a link can only have been planted).
enum class Links { Follow, Replace };

// Creates or replaces a file atomically: afterwards it holds exactly these bytes, or, on
// failure, its previous content untouched and no temporary file left. On failure returns
// false and sets *error to the system's reason, in French. `written`, when given, receives
// the new file as it was written. A character device (/dev/null, a terminal), or a link to
// one when links are followed, is written into as any program writes into it, never replaced
// by a file; any other thing that is not a regular file (a folder, a FIFO, a socket, a disk)
// is refused and left as it was.
bool writeFile(const QString &path, const QByteArray &bytes, QString *error,
               FileIdentity *written = nullptr, Links links = Links::Follow);

// Receives the parts of a file being written; false when a part could not be written.
using Sink = std::function<bool(QByteArrayView)>;

// Like writeFile, for a file produced in parts: `produce` hands every part to the sink and
// returns false to abandon the file. The new file replaces the old one only when complete.
bool writeFileInParts(const QString &path, const std::function<bool(const Sink &)> &produce,
                      QString *error, FileIdentity *written = nullptr, Links links = Links::Follow);

// What stands at a path a file is to be written to, once links are followed.
enum class Target { Missing, Regular, CharacterDevice, Refused };
// Refused comes with the reason in *error.
Target targetOf(const QString &path, QString *error, Links links = Links::Follow);

// The largest file of each kind that is read, each far above any real one, so that a hostile
// file is refused before it fills the memory. The fullest map is under 100 MB.
inline constexpr qint64 kLargestReadable = qint64(1) << 30;
// A sheet of 400 x 400 pixels is 480 KB as a bitmap; a sheet drawn ten times finer still fits.
inline constexpr qint64 kLargestTileSheet = qint64(64) << 20;
// One level exports to about 4 KB; a layer in the largest encoding is under 9 KB, so this
// leaves room for a hundred layers and their properties.
inline constexpr qint64 kLargestTiledMap = qint64(1) << 20;
// The mail settings are a few lines.
inline constexpr qint64 kLargestSettings = qint64(1) << 20;

// Reads a whole regular file, at most `limit` bytes; false with the reason on failure, also
// for a folder, a device or a FIFO, which are refused without waiting or reading. Every file
// the programs read goes through here or through FileReader, with the bound of its kind.
bool readFile(const QString &path, QByteArray *bytes, QString *error,
              qint64 limit = kLargestReadable);

// True when the file can be opened for reading; any failure counts as no file. It never
// waits, also not on a FIFO without a writer.
bool canOpenForReading(const QString &path);

// True when the path stands for a name that is not valid in the system's encoding: such a
// name reaches the program with replacement characters in it, and so names no file. The user
// is told so rather than that the file is missing.
bool hasUndecodableName(const QString &path);

// Names of the files in the directory whose name ends in ".map" exactly, in directory order.
QStringList mapFileNames(const QString &directory = QStringLiteral("."));

// Deletes a file; false with the system's reason on failure.
bool removeFile(const QString &path, QString *error);

// A write past the file-size limit (ulimit -f) then fails with its reason, which the program
// reports, instead of killing the program; programs call it once at start.
void ignoreFileSizeSignal();

} // namespace Vortalis::FileOps
