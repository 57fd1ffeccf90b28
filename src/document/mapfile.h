#pragma once

#include "levelstore.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace Vortalis {

// Reader and writer of map files ("VL Scenar 1.1"), and the code page 437 translation
// that applies to scenario lines in the file.
namespace MapFile {

inline constexpr char kNotAMapMessage[] =
        "Ce n'est pas un fichier carte Vortalis valide ou d'une version sup\xc3\xa9rieure.";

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
    std::function<void()> level; // once per level counted (MarkerNouvNiv)
    std::function<void(int)> scenario; // a level index whose scenario flag became 1
};

struct LoadResult
{
    enum Status { Accepted, NotAMap, Unreadable };
    Status status = Unreadable;
    QString error; // kNotAMapMessage, or the system's reason for Unreadable
    int ignoredLines = 0; // malformed lines the reader skipped
    bool accepted() const { return status == Accepted; }
};

LoadResult LoadMap(LevelStore &store, const QString &path, const LoadSteps &steps);
LoadResult LoadMapFromBytes(LevelStore &store, QByteArrayView bytes, const LoadSteps &steps);

} // namespace MapFile
} // namespace Vortalis
