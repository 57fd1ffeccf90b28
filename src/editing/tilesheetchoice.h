#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace Vortalis {

// Which tile sheet a level is drawn with: the file the user named, else "tiles.bmp" of the
// current directory, else the sheet installed with the programs (share/vortalis/tiles.bmp),
// else the built-in sheet. The editor and the map tool choose alike, so a picture of the tool
// looks like the map page of an editor started in the same place.
class TileSheetChoice
{
public:
    static constexpr char kDefaultFileName[] = "tiles.bmp";

    // Makes the choice; `given` empty means that the user named no file. `installed` are the
    // places of an installed sheet, the first readable one taken.
    static TileSheetChoice choose(const QString &given = QString(),
                                  const QStringList &installed = installedSheets());
    // Where an installed sheet may be: in the share folder beside the program's bin folder,
    // then under vortalis/ in the desktop's data folders.
    static QStringList installedSheets();

    // The sheet to draw with; null only when a given file could not be read, because a sheet
    // the user asked for by name is never silently replaced.
    const QImage &image() const { return mImage; }
    // The file the sheet was read from; empty for the built-in sheet.
    const QString &file() const { return mFile; }
    bool isBuiltIn() const { return mFile.isEmpty() && !mImage.isNull(); }
    // A file that exists (or was named) but could not be read as a picture; empty otherwise.
    // An unreadable installed sheet is passed over without a word: it is not the user's.
    const QString &unreadableFile() const { return mUnreadable; }
    // Why that file could not be read, in French; empty when it was.
    const QString &unreadableReason() const { return mReason; }

private:
    QImage mImage;
    QString mFile;
    QString mUnreadable;
    QString mReason;
};

} // namespace Vortalis
