/*
 * Copies levels to the system clipboard and reads them back, in two forms: the map file's own
 * bytes under mimeType(), and plain text. mimeDataOf writes both, and readLevels tries them in
 * that order. hasLevels is only a quick guess from the known formats; it is readLevels that finds
 * out whether the content really holds levels.
 */
#include "levelclipboard.h"

#include "document/cellblock.h"
#include "document/levelstore.h"
#include "document/windows1252.h"
#include "ui/systemclipboard.h"

#include <QMimeData>

namespace Vortalis {

QString LevelClipboard::mimeType()
{
    return QString::fromLatin1(MapFile::kLevelsMimeType);
}

LevelClipboard::LevelClipboard(QObject *parent)
    : QObject(parent)
{
    SystemClipboard &clipboard = SystemClipboard::instance();
    connect(&clipboard, &SystemClipboard::changed, this, &LevelClipboard::changed);
    connect(&clipboard, &SystemClipboard::answered, this, &LevelClipboard::changed);
}

bool LevelClipboard::hasLevels() const
{
    const SystemClipboard &clipboard = SystemClipboard::instance();
    // Until the clipboard has answered, its content is unknown, so levels are taken as possible
    // rather than ruled out; readLevels gives the refusal if there are none.
    if (clipboard.state() != SystemClipboard::State::Answered)
        return true;
    const QStringList &formats = clipboard.knownFormats();
    return formats.contains(mimeType()) || formats.contains(QStringLiteral("text/plain"));
}

void LevelClipboard::ask()
{
    SystemClipboard::instance().formats();
}

QMimeData *LevelClipboard::mimeDataOf(const LevelStore &store, int first, int count)
{
    // Handed to the caller, who has to pass it on or delete it.
    auto *data = new QMimeData;
    data->setData(mimeType(), MapFile::serializeLevels(store, first, count));
    // The text carries the scenario lines in the editor's own code page rather than the file's,
    // so that accented letters read right wherever it is pasted.
    data->setText(Windows1252::toUnicode(
            MapFile::serializeLevels(store, first, count, MapFile::ScenarioBytes::Windows1252)));
    return data;
}

void LevelClipboard::copyLevels(const LevelStore &store, int first, int count)
{
    SystemClipboard::instance().setMimeData(mimeDataOf(store, first, count));
}

MapFile::LoadResult LevelClipboard::readLevels(LevelStore &levels) const
{
    SystemClipboard &clipboard = SystemClipboard::instance();
    MapFile::LoadResult refused;
    refused.status = MapFile::LoadResult::NotAMap;
    const auto refuse = [&refused](const QString &message) {
        refused.error = message;
        return refused;
    };
    // The order matters: the levels' own format comes first, and cells are refused before text is
    // looked at, so that text lying beside cells is not read as levels.
    if (clipboard.hasFormat(mimeType())) {
        const std::optional<QByteArray> bytes = clipboard.data(mimeType());
        if (!bytes)
            return refuse(SystemClipboard::silentMessage());
        return MapFile::readLevels(levels, *bytes);
    }
    if (clipboard.hasFormat(CellBlock::mimeType()))
        return refuse(QStringLiteral("Le presse-papiers contient des cellules, pas des niveaux : "
                                     "\u00ab Coller \u00bb (menu Edition) les pose sur la "
                                     "carte."));
    if (clipboard.hasText()) {
        const std::optional<QString> text = clipboard.text();
        if (!text)
            return refuse(SystemClipboard::silentMessage());
        // The text goes back into the code page that mimeDataOf wrote it from, and the reader is
        // told so, as it would otherwise take the scenario lines to be in the file's own encoding.
        return MapFile::readLevels(levels, Windows1252::fromUnicode(*text),
                                   MapFile::ScenarioBytes::Windows1252);
    }
    if (clipboard.state() == SystemClipboard::State::Silent)
        return refuse(SystemClipboard::silentMessage());
    return refuse(QString::fromUtf8(MapFile::kNotAMapMessage));
}

} // namespace Vortalis
