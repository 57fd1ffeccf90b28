/*
 * Writes levels out for the Tiled editor: levelMap gives one level as an XML map with an embedded
 * tileset and a single CSV layer, and world gives a JSON file that places many such maps on a
 * grid. Both build the whole text in memory and return it, leaving the saving to the caller. The
 * map keeps to what TmxReader demands on the way back: orthogonal, finite, the same cell size and
 * sheet columns, and a decor property.
 */
#include "tmxwriter.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "editing/levelrenderer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

namespace Vortalis::MapTool {

namespace {

// Maps on one line of the world before the next line starts.
constexpr int kWorldColumns = 10;

void writeIntProperty(QXmlStreamWriter &xml, const QString &name, int value)
{
    xml.writeStartElement(QStringLiteral("property"));
    xml.writeAttribute(QStringLiteral("name"), name);
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("int"));
    xml.writeAttribute(QStringLiteral("value"), QString::number(value));
    xml.writeEndElement();
}

// The layer's tiles as Tiled writes CSV: one line per row, a comma after every tile but the last.
QString csvCells(const LevelStore &store, int level)
{
    // The leading line break puts the first row on a line of its own; the reader trims it off.
    QString text = QStringLiteral("\n");
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            // The tileset below has firstgid 1, so sheet cell 0 becomes tile 1, and 0 remains
            // Tiled's mark for an empty cell. The reader takes firstgid off again, so this 1 and
            // that attribute must change together.
            text += QString::number(LevelRenderer::sheetCellAt(store, level, row, column) + 1);
            // Only the last cell of the last row goes without a comma, so 768 tiles have 767. One
            // comma more would read back as an empty word and be refused.
            if (row + 1 < kRowCount || column + 1 < kColumnCount)
                text += QLatin1Char(',');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

QByteArray TmxWriter::levelMap(const LevelStore &store, int level, const QString &sheetSource)
{
    constexpr int cell = Catalogue::kCellPixels;
    const auto number = [](int value) {
        return QString::number(value);
    };
    QByteArray bytes;
    // The writer appends to bytes through this pointer, so bytes is returned only after the
    // document has been ended.
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("map"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.8"));
    xml.writeAttribute(QStringLiteral("orientation"), QStringLiteral("orthogonal"));
    xml.writeAttribute(QStringLiteral("renderorder"), QStringLiteral("right-down"));
    xml.writeAttribute(QStringLiteral("width"), number(kColumnCount));
    xml.writeAttribute(QStringLiteral("height"), number(kRowCount));
    xml.writeAttribute(QStringLiteral("tilewidth"), number(cell));
    xml.writeAttribute(QStringLiteral("tileheight"), number(cell));
    xml.writeAttribute(QStringLiteral("infinite"), QStringLiteral("0"));
    // Where a sheet has no cell, the map page shows black, as a picture of a fresh page does.
    xml.writeAttribute(QStringLiteral("backgroundcolor"), QStringLiteral("#000000"));
    // The next free numbers: the one layer has id 1, and there are no objects yet.
    xml.writeAttribute(QStringLiteral("nextlayerid"), QStringLiteral("2"));
    xml.writeAttribute(QStringLiteral("nextobjectid"), QStringLiteral("1"));

    xml.writeStartElement(QStringLiteral("properties"));
    // On reading back, this property sets the decor and each tile must lie in that row of the
    // sheet.
    writeIntProperty(xml, QStringLiteral("decor"), store.levelDecor(level));
    // Levels count from 0 in the store and from 1 here. The reader does not use this property.
    writeIntProperty(xml, QStringLiteral("niveau"), level + 1);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("tileset"));
    // Tied to the 1 that csvCells adds to each cell.
    xml.writeAttribute(QStringLiteral("firstgid"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Tuiles"));
    xml.writeAttribute(QStringLiteral("tilewidth"), number(cell));
    xml.writeAttribute(QStringLiteral("tileheight"), number(cell));
    xml.writeAttribute(QStringLiteral("tilecount"),
                       number(Catalogue::kSheetColumns * Catalogue::kSheetRows));
    xml.writeAttribute(QStringLiteral("columns"), number(Catalogue::kSheetColumns));
    xml.writeStartElement(QStringLiteral("image"));
    // Written as given; Tiled resolves a relative path from the folder of the map file.
    xml.writeAttribute(QStringLiteral("source"), sheetSource);
    xml.writeAttribute(QStringLiteral("width"), number(kSheetPixels));
    xml.writeAttribute(QStringLiteral("height"), number(kSheetPixels));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("layer"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(kLayerName));
    xml.writeAttribute(QStringLiteral("width"), number(kColumnCount));
    xml.writeAttribute(QStringLiteral("height"), number(kRowCount));
    xml.writeStartElement(QStringLiteral("data"));
    // No compression is named, since the reader refuses CSV that has one.
    xml.writeAttribute(QStringLiteral("encoding"), QStringLiteral("csv"));
    xml.writeCharacters(csvCells(store, level));
    xml.writeEndElement();
    xml.writeEndElement();

    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

// Places the maps in list order, left to right and then down: map 13 stands at x = 3 * kWidth, y =
// 1 * kHeight. An empty list gives a world with an empty "maps" array.
QByteArray TmxWriter::world(const QList<QString> &mapFileNames)
{
    QJsonArray maps;
    for (int i = 0; i < mapFileNames.size(); ++i) {
        maps.append(QJsonObject{
                {QStringLiteral("fileName"), mapFileNames.at(i)},
                {QStringLiteral("x"), (i % kWorldColumns) * LevelRenderer::kWidth},
                {QStringLiteral("y"), (i / kWorldColumns) * LevelRenderer::kHeight},
                {QStringLiteral("width"), LevelRenderer::kWidth},
                {QStringLiteral("height"), LevelRenderer::kHeight},
        });
    }
    const QJsonObject world{{QStringLiteral("maps"), maps},
                            {QStringLiteral("onlyShowAdjacentMaps"), false},
                            {QStringLiteral("type"), QStringLiteral("world")}};
    return QJsonDocument(world).toJson(QJsonDocument::Indented);
}

} // namespace Vortalis::MapTool
