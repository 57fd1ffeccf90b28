#pragma once

#include "cellblock.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace Vortalis {

// The stamps kept under the keys 1 to 9: blocks of cells the user keeps between runs, one
// small file each in a folder of the user's data. A file that cannot be read as a stamp is
// renamed aside, so that it is kept for a look but troubles no later start.
class StampShelf
{
public:
    static constexpr int kCount = 9;
    // The bytes a stamp file begins with, before the block's own bytes form.
    static constexpr QByteArrayView kMagic = "VORTALIS-TAMPON\n";
    // A stamp file is never larger than its magic, two bytes of size and 32 x 24 codes.
    static constexpr qint64 kLargestFile = 1024;

    explicit StampShelf(QString folder);
    // "tampons" in the user's data folder of the application.
    static QString defaultFolder();
    const QString &folder() const { return mFolder; }
    QString pathOf(int number) const;

    // Reads every stamp file of the folder; each one set aside gives a message (French, a
    // sentence).
    QStringList load();
    static bool isNumber(int number) { return number >= 1 && number <= kCount; }
    // Empty for a number without a stamp.
    const CellBlock &stamp(int number) const;
    // Written at once; false with the reason when the file could not be written.
    bool keep(int number, const CellBlock &block, QString *error);
    bool erase(int number, QString *error);

    // The bytes of a stamp file, and back: nothing, with the reason, for bytes that are not
    // one.
    static QByteArray fileBytes(const CellBlock &block);
    static std::optional<CellBlock> fromFileBytes(QByteArrayView bytes, QString *error);

private:
    // The file renamed beside itself; the message says where it went.
    QString setAside(int number, const QString &reason);

    QString mFolder;
    std::array<CellBlock, kCount> mStamps;
};

} // namespace Vortalis
