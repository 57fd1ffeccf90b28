#include "levelclipboard.h"

#include "document/levelstore.h"
#include "document/windows1252.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace Vortalis {

QString LevelClipboard::mimeType()
{
    return QStringLiteral("application/x-vortalis-levels");
}

LevelClipboard::LevelClipboard(QObject *parent)
    : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &LevelClipboard::clipboardChanged);
    clipboardChanged();
}

void LevelClipboard::clipboardChanged()
{
    // Asking another program's clipboard what it holds takes a round trip to it.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    mHasLevels = data && (data->hasFormat(mimeType()) || data->hasText());
    emit changed();
}

QMimeData *LevelClipboard::mimeDataOf(const LevelStore &store, int first, int count)
{
    auto *data = new QMimeData;
    data->setData(mimeType(), MapFile::serializeLevels(store, first, count));
    // The text carries the scenario lines in the editor's own code page rather than the file's,
    // so that accented letters read right wherever it is pasted.
    data->setText(Windows1252::toUnicode(
            MapFile::serializeLevels(store, first, count, MapFile::ScenarioBytes::Windows1252)));
    return data;
}

MapFile::LoadResult LevelClipboard::levelsOf(const QMimeData *data, LevelStore &levels)
{
    if (data && data->hasFormat(mimeType()))
        return MapFile::readLevels(levels, data->data(mimeType()));
    if (data && data->hasText()) {
        return MapFile::readLevels(levels, Windows1252::fromUnicode(data->text()),
                                   MapFile::ScenarioBytes::Windows1252);
    }
    MapFile::LoadResult none;
    none.status = MapFile::LoadResult::NotAMap;
    none.error = QString::fromUtf8(MapFile::kNotAMapMessage);
    return none;
}

void LevelClipboard::copyLevels(const LevelStore &store, int first, int count)
{
    QGuiApplication::clipboard()->setMimeData(mimeDataOf(store, first, count));
}

MapFile::LoadResult LevelClipboard::readLevels(LevelStore &levels) const
{
    return levelsOf(QGuiApplication::clipboard()->mimeData(), levels);
}

} // namespace Vortalis
