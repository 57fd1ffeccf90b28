#include "tilesheetchoice.h"

#include "tilesheetgenerator.h"

#include <QFileInfo>

namespace Vortalis {

TileSheetChoice TileSheetChoice::choose(const QString &given)
{
    TileSheetChoice choice;
    const QString path = given.isEmpty() ? QString::fromLatin1(kDefaultFileName) : given;
    if (!given.isEmpty() || QFileInfo::exists(path)) {
        choice.mImage = QImage(path);
        if (!choice.mImage.isNull()) {
            choice.mFile = path;
            return choice;
        }
        choice.mUnreadable = path;
        if (!given.isEmpty())
            return choice;
    }
    choice.mImage = TileSheetGenerator::shared();
    return choice;
}

} // namespace Vortalis
