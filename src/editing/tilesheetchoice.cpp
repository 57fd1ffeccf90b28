#include "tilesheetchoice.h"

#include "tilesheetgenerator.h"

#include "document/fileops.h"

#include <QFileInfo>

namespace Vortalis {

TileSheetChoice TileSheetChoice::choose(const QString &given)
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
    choice.mImage = TileSheetGenerator::shared();
    return choice;
}

} // namespace Vortalis
