#pragma once

#include "document/mapfile.h"

#include <QObject>

class QMimeData;

namespace Vortalis {

class LevelStore;

// The one place that puts levels on the system clipboard and reads them back. Levels travel as
// the lines a map file holds for them, twice: in a MIME type of our own, byte for byte, and as
// plain text of the same lines, so that a text editor shows them as a map file's levels and
// such text can come back as levels.
class LevelClipboard : public QObject
{
    Q_OBJECT

public:
    static QString mimeType(); // application/x-vortalis-levels

    explicit LevelClipboard(QObject *parent = nullptr);

    // Puts levels first..first + count - 1 of the document on the clipboard.
    void copyLevels(const LevelStore &store, int first, int count);
    // Whether Paste has anything to try: levels of our own type, or any text, or what the
    // clipboard holds is not known yet (it is asked only when a menu shows or on a paste).
    // Never asks the clipboard.
    bool hasLevels() const;
    // Asks the clipboard what it holds unless that is known: for a menu about to show.
    static void ask();
    // The clipboard's levels as levels 0.. of `levels`, as MapFile::readLevels reads them: our
    // own type when it is there, else the plain text. Refused with a message when the clipboard
    // does not answer, holds cells or neither form, or the text is not levels; `levels` is
    // then unchanged.
    MapFile::LoadResult readLevels(LevelStore &levels) const;

    // The two forms of the levels.
    static QMimeData *mimeDataOf(const LevelStore &store, int first, int count);

signals:
    // The clipboard changed, or told what it holds; hasLevels() tells what is known now.
    void changed();
};

} // namespace Vortalis
