/*
 * Keeps numbered cell blocks in memory, each mirrored by a file of its own in one folder. Loading
 * fills the slots from those files and renames a file it cannot read, returning a message for the
 * user. Keeping and erasing change the disk first and the slot only once that has worked, so a
 * failure leaves the slot as it was. Numbers start at 1, the array at 0.
 */
#include "stampshelf.h"

#include "fileops.h"
#include "levelstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace Vortalis {

StampShelf::StampShelf(QString folder)
    : mFolder(std::move(folder))
{ }

QString StampShelf::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
            + QStringLiteral("/tampons");
}

QString StampShelf::pathOf(int number) const
{
    return mFolder + QStringLiteral("/tampon%1.vtt").arg(number);
}

const CellBlock &StampShelf::stamp(int number) const
{
    // Static, so that the reference returned for a number out of range stays valid after the call.
    static const CellBlock none;
    return isNumber(number) ? mStamps[size_t(number - 1)] : none;
}

QByteArray StampShelf::fileBytes(const CellBlock &block)
{
    return kMagic.toByteArray() + block.toMime();
}

std::optional<CellBlock> StampShelf::fromFileBytes(QByteArrayView bytes, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!bytes.startsWith(kMagic))
        return fail(QStringLiteral("ce n'est pas un fichier de tampon"));
    const QByteArrayView cells = bytes.sliced(kMagic.size());
    // The first two bytes are not cells and are skipped: of 6 bytes, those at 2 to 5 are checked.
    // With fewer than two the range is empty, and fromMime decides.
    const auto code = std::find_if_not(cells.size() < 2 ? cells.end() : cells.begin() + 2,
                                       cells.end(), LevelStore::isCellCode);
    if (code != cells.end()) {
        return fail(QStringLiteral("il contient l'octet %1, qui n'est pas une cellule")
                            .arg(int(static_cast<unsigned char>(*code))));
    }
    auto block = CellBlock::fromMime(cells);
    if (!block)
        return fail(QStringLiteral("ses cases sont incomplètes ou de taille impossible"));
    return block;
}

QStringList StampShelf::load()
{
    QStringList messages;
    for (int number = 1; number <= kCount; ++number) {
        CellBlock &stamp = mStamps[size_t(number - 1)];
        // Emptied first, so that loading again drops a stamp whose file has gone or become
        // unreadable.
        stamp = CellBlock();
        const QString path = pathOf(number);
        if (!QFileInfo::exists(path))
            continue;
        QByteArray bytes;
        QString reason;
        std::optional<CellBlock> block;
        if (FileOps::readFile(path, &bytes, &reason, kLargestFile))
            block = fromFileBytes(bytes, &reason);
        if (block)
            stamp = std::move(*block);
        else
            messages << setAside(number, reason);
    }
    return messages;
}

QString StampShelf::setAside(int number, const QString &reason)
{
    const QString path = pathOf(number);
    QString aside = path + QStringLiteral(".illisible");
    // exists() follows links and is false for a broken one, hence the second test. The names tried
    // end in .illisible, .illisible2, .illisible3 and so on.
    for (int k = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++k)
        aside = path + QStringLiteral(".illisible%1").arg(k);
    const QString head
            = QStringLiteral("Le tampon %1 n'a pas pu être lu (%2)").arg(number).arg(reason);
    // A failed rename leaves the file under its own name, so the next load meets it again.
    if (QFile::rename(path, aside)) {
        return head
                + QStringLiteral(" : son fichier a été mis de côté sous le nom « %1 ».")
                          .arg(QFileInfo(aside).fileName());
    }
    return head + QStringLiteral(" : son fichier n'a pas pu être mis de côté.");
}

bool StampShelf::keep(int number, const CellBlock &block, QString *error)
{
    // These refusals leave the error text untouched.
    if (!isNumber(number) || block.isEmpty())
        return false;
    if (!QDir().mkpath(mFolder)) {
        if (error)
            *error = QStringLiteral("le dossier des tampons ne peut pas être créé");
        return false;
    }
    if (!FileOps::writeFile(pathOf(number), fileBytes(block), error))
        return false;
    mStamps[size_t(number - 1)] = block;
    return true;
}

bool StampShelf::erase(int number, QString *error)
{
    if (!isNumber(number))
        return false;
    const QString path = pathOf(number);
    // A slot without a file is erased with success; a broken link still counts as something to
    // remove.
    if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        && !FileOps::removeFile(path, error))
        return false;
    mStamps[size_t(number - 1)] = CellBlock();
    return true;
}

} // namespace Vortalis
