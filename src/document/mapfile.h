#pragma once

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

// Direction 0: Windows-1252 to code page 437; any other value: back. Same length.
QByteArray ConvertOem(QByteArrayView text, int direction);

// The bytes Enregistre writes for the document.
QByteArray serialize(const LevelStore &store);

// Writes the whole document atomically. On failure the previous file is intact and
// *error holds the system's reason.
bool Enregistre(const LevelStore &store, const QString &path, QString *error);

// The caller's three steps, run at fixed points of the reading.
struct LoadSteps
{
    // After the first line was accepted, before any other is read. It must leave the store
    // empty (count 0, every level blank); when not set, the reader empties the store itself.
    std::function<void()> clear;
    // Once per level counted (MarkerNouvNiv). It runs exactly `count` times in all, so the
    // caller lists levels 1..count: an LVL line for index c first counts every level up to c,
    // and a data line for a level not counted yet (before the first LVL line) counts it too.
    std::function<void()> level;
    // A level whose scenario flag went from 0 to 1 (an RNS line), after the level is counted.
    std::function<void(int)> scenario;
};

struct LoadResult
{
    enum Status { Accepted, NotAMap, Unreadable };
    Status status = Unreadable;
    QString error; // kNotAMapMessage, or the system's reason for Unreadable
    // Lines whose content the store could not take: unknown keys, LDM rows without a row
    // letter A..X, TYP values that are not whole numbers 0..255, LDS lines beyond the 1000th of
    // a level, and the lines of a block whose LVL index is not a whole number 0..999. RNL and
    // empty lines carry nothing and are not counted.
    int ignoredLines = 0;
    bool accepted() const { return status == Accepted; }
};

// Reads a map file. Lines end at CR, CR LF or a lone LF. The count becomes the highest level
// index read plus one; a file holding the magic line alone gives a count of 0. Rejects an
// empty file, a first line that is neither magic line (kNotAMapMessage), and a file that
// cannot be read (the system's reason); a rejected file changes nothing and runs no step.
LoadResult LoadMap(LevelStore &store, const QString &path, const LoadSteps &steps);
LoadResult LoadMapFromBytes(LevelStore &store, QByteArrayView bytes, const LoadSteps &steps);

} // namespace MapFile
} // namespace Vortalis
