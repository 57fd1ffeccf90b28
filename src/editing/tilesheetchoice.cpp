#include "tilesheetchoice.h"

#include "tilesheetgenerator.h"

#include "document/fileops.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Vortalis {

TileSheetChoice TileSheetChoice::choose(const QString &given, const QStringList &installed)
{
    TileSheetChoice choice;
    const QString path = given.isEmpty() ? QString::fromLatin1(kDefaultFileName) : given;
    if (!given.isEmpty() || QFileInfo::exists(path)) {
        // Through the bounded reader: a FIFO or a device in the sheet's place would otherwise
        // hold the program up for ever, and a huge file would fill the memory.
        QByteArray bytes;
        if (FileOps::readFile(path, &bytes, &choice.mReason, FileOps::kLargestTileSheet)) {
            choice.mImage = QImage::fromData(bytes);
            if (!choice.mImage.isNull()) {
                choice.mFile = path;
                return choice;
            }
            choice.mReason = QStringLiteral("ce n'est pas une image lisible");
        }
        choice.mUnreadable = path;
        if (!given.isEmpty())
            return choice;
    }
    for (const QString &file : installed) {
        QByteArray bytes;
        QString ignored;
        if (!FileOps::readFile(file, &bytes, &ignored, FileOps::kLargestTileSheet))
            continue;
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull()) {
            choice.mImage = image;
            choice.mFile = file;
            return choice;
        }
    }
    choice.mImage = TileSheetGenerator::shared();
    return choice;
}

QStringList TileSheetChoice::installedSheets()
{
    const QString relative = QStringLiteral("vortalis/") + QLatin1String(kDefaultFileName);
    QStringList places;
    // Before the application object exists there is no program folder to start from.
    if (QCoreApplication::instance()) {
        places << QDir::cleanPath(QCoreApplication::applicationDirPath()
                                  + QStringLiteral("/../share/") + relative);
    }
    for (const QString &file :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, relative)) {
        if (!places.contains(file))
            places << file;
    }
    return places;
}

} // namespace Vortalis
