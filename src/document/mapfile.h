#pragma once

#include "fileidentity.h"
#include "fileops.h"
#include "levelstore.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace Vortalis {

// Reader and writer of map files ("VL Scenar 1.1"), and the code page 437 translation
// that applies to scenario lines in the file.
namespace MapFile {

inline constexpr char kNotAMapMessage[]
        = "Ce n'est pas un fichier carte Vortalis valide ou d'une version sup\xc3\xa9rieure.";

// A file whose first line is a map's but whose other lines give no level at all: most likely
// something else that starts alike, or a map whose lines were lost.
inline constexpr char kNoLevelsMessage[]
        = "La premi\xc3\xa8re ligne est celle d'une carte Vortalis, mais les lignes qui la suivent "
          "ne sont pas des niveaux.";

// The clipboard type of levels, holding the lines serializeLevels writes.
inline constexpr char kLevelsMimeType[] = "application/x-vortalis-levels";

// Direction 0: Windows-1252 to code page 437; any other value: back. Same length.
QByteArray ConvertOem(QByteArrayView text, int direction);

// The bytes Enregistre writes for the document.
QByteArray serialize(const LevelStore &store);

// How the scenario lines of a text of levels are written: as the map file holds them, or in
// Windows-1252 like every other text of the editor, for a text to be read by people.
enum class ScenarioBytes { CodePage437, Windows1252 };

// The lines the map file holds for levels first..first + count - 1 (the range is cut to the
// document), from their LVL line to the empty line after their RNL: a map file without its
// first line.
QByteArray serializeLevels(const LevelStore &store, int first, int count,
                           ScenarioBytes scenario = ScenarioBytes::CodePage437);

// Writes the whole document atomically, as FileOps::writeFile writes a file. On failure the
// previous file is intact and *error holds the reason. A cell holding a byte that a line of
// the file cannot hold (LevelStore::isCellCode) is refused before anything is written: the
// file would come back split or cut.
bool Enregistre(const LevelStore &store, const QString &path, QString *error);
// The same, for a writer that may have to give up midway (a copy written in the background):
// `goOn` is asked before each part of about a megabyte; once it says false the write is
// abandoned, the previous file staying intact. `written` receives the file as written.
bool Enregistre(const LevelStore &store, const QString &path, QString *error,
                const std::function<bool()> &goOn, FileIdentity *written = nullptr,
                FileOps::Links links = FileOps::Links::Follow);

// The caller's three steps. They run once the whole file was read and accepted, in the order
// its lines call for them; a file that is refused or fails in its middle runs none.
struct LoadSteps
{
    // First, before the document read replaces the store's. It must leave the store empty
    // (count 0, every level blank); when not set, the old document is simply dropped.
    std::function<void()> clear;
    // Once per level counted (MarkerNouvNiv). It runs exactly `count` times in all, so the
    // caller lists levels 1..count: an LVL line for index c first counts every level up to c,
    // and a data line for a level not counted yet (before the first LVL line) counts it too.
    // The store's count starts at 0 and the step is free to raise it one by one.
    std::function<void()> level;
    // A level whose scenario flag went from 0 to 1 (an RNS line), after the level is counted.
    std::function<void(int)> scenario;
};

struct LoadResult
{
    enum Status { Accepted, NotAMap, Unreadable };
    Status status = Unreadable;
    QString error; // kNotAMapMessage, or the reason for Unreadable
    // Lines of a known key whose content the store could not take: LDM rows without a row
    // letter A..X, TYP values that are not whole numbers 0..255, LDS lines beyond the 1000th of
    // a level, and the lines of a block whose LVL index is not a whole number 0..999. Lines of
    // a key the format does not know, RNL and empty lines are not counted.
    int ignoredLines = 0;
    // readLevels only: the LVL blocks beyond the 1000th, which the store could not take.
    int droppedLevels = 0;
    // The last line that is not empty is neither the RNL that closes a level nor the first
    // line: a file the writer wrote whole never ends so, one cut short nearly always does.
    bool endsInsideALevel = false;
    // LoadMap only: the file that was read, as it was when it was opened.
    FileIdentity file;
    bool accepted() const { return status == Accepted; }
};

// Hands the next bytes of a file: up to `capacity` bytes into buffer, the number given, 0 at
// the end, -1 on failure with the reason in *error.
using Source = std::function<qint64(char *buffer, qint64 capacity, QString *error)>;

// Reads a map file. Lines end at CR, CR LF or a lone LF. The count becomes the highest level
// index read plus one; a file holding the magic line alone gives a count of 0. Rejects an
// empty file, a first line that is neither magic line (kNotAMapMessage), lines after it that
// are not empty yet give no level (kNoLevelsMessage, as NotAMap), and a file that
// cannot be read whole (the reason): anything but a regular file, a file over 1 GB, a read
// error, running out of memory. The file is read in parts into a new document, which replaces
// the store's only when the whole file was read: a rejected file changes nothing and runs no
// step.
LoadResult LoadMap(LevelStore &store, const QString &path, const LoadSteps &steps);
// `sizeHint`: how many bytes the source is expected to hand, when known (0 otherwise); a wrong
// hint costs time, never a byte of the document.
LoadResult LoadMapFromSource(LevelStore &store, const Source &source, const LoadSteps &steps,
                             qint64 sizeHint = 0);
LoadResult LoadMapFromBytes(LevelStore &store, QByteArrayView bytes, const LoadSteps &steps);

// Reads a text of levels as serializeLevels writes it: each LVL line starts the next level,
// whatever its index, so the levels land at indexes 0, 1, 2... of a fresh document in the
// order of their blocks, and the count is the number of blocks. Leading empty lines and the
// file's first line are passed over; a text whose first other line is not an LVL line is
// refused (kNotAMapMessage), as is a text that gives no level. Everything else is read as
// LoadMap reads it. The store is replaced only when the text is accepted.
LoadResult readLevels(LevelStore &store, QByteArrayView bytes,
                      ScenarioBytes scenario = ScenarioBytes::CodePage437);

} // namespace MapFile
} // namespace Vortalis
