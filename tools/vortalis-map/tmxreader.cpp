#include "tmxreader.h"

#include "document/catalogue.h"
#include "document/levelstore.h"

#include <QList>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

namespace Vortalis::MapTool {

namespace {

constexpr int kCellCount = kRowCount * kColumnCount;
constexpr int kSheetCellCount = Catalogue::kSheetColumns * Catalogue::kSheetRows;
// Tiled keeps the flip and rotation flags in the top bits of a tile's number.
constexpr quint32 kFlipBits = 0xf0000000u;

struct Layer
{
    QString name;
    int width = 0;
    int height = 0;
    QString encoding;
    QString compression;
    QByteArray data;
};

QString layerPlace(const Layer &layer)
{
    return QStringLiteral("calque « %1 »").arg(layer.name);
}

QString cellPlace(const Layer &layer, int index)
{
    return QStringLiteral("%1, ligne %2, colonne %3")
            .arg(layerPlace(layer))
            .arg(index / kColumnCount)
            .arg(index % kColumnCount);
}

int intAttribute(const QXmlStreamReader &xml, const char *name, int absent = 0)
{
    const QStringView text = xml.attributes().value(QLatin1String(name));
    bool ok = false;
    const int value = text.toInt(&ok);
    return text.isEmpty() ? absent : (ok ? value : -1);
}

// Zlib and gzip streams alike, as Tiled compresses layer data; exactly `size` bytes expected.
bool inflateData(const QByteArray &packed, int size, QByteArray *out)
{
    out->resize(size + 1); // one byte more, to tell a longer stream
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = uInt(out->size());
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || produced != uLong(size))
        return false;
    out->resize(size);
    return true;
}

// The layer's tile numbers, or an error text.
bool decodeLayer(const Layer &layer, QList<quint32> *tiles, QString *error)
{
    const QString refused = QStringLiteral("%1 : données « %2 » non lues (CSV, ou base64 non "
                                           "compressé, zlib ou gzip)")
                                    .arg(layerPlace(layer));
    if (layer.encoding == QLatin1String("csv")) {
        if (!layer.compression.isEmpty()) {
            *error = refused.arg(layer.compression);
            return false;
        }
        for (const QByteArray &word : layer.data.split(',')) {
            bool ok = false;
            const quint32 tile = word.trimmed().toUInt(&ok);
            if (!ok) {
                *error = QStringLiteral("%1, case %2 : « %3 » n'est pas un numéro de tuile")
                                 .arg(layerPlace(layer))
                                 .arg(tiles->size())
                                 .arg(QString::fromUtf8(word.trimmed()));
                return false;
            }
            tiles->append(tile);
        }
    } else if (layer.encoding == QLatin1String("base64")) {
        const bool plain = layer.compression.isEmpty();
        if (!plain && layer.compression != QLatin1String("zlib")
            && layer.compression != QLatin1String("gzip")) {
            *error = refused.arg(QStringLiteral("base64 ") + layer.compression);
            return false;
        }
        const auto decoded
                = QByteArray::fromBase64Encoding(layer.data.simplified().replace(' ', QByteArray()),
                                                 QByteArray::AbortOnBase64DecodingErrors);
        QByteArray bytes = decoded.decoded;
        if (!decoded || (!plain && !inflateData(decoded.decoded, kCellCount * 4, &bytes))) {
            *error = QStringLiteral("%1 : données base64 illisibles").arg(layerPlace(layer));
            return false;
        }
        const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
        for (qsizetype i = 0; i + 3 < bytes.size(); i += 4)
            tiles->append(qFromLittleEndian<quint32>(b + i));
        if (bytes.size() % 4 != 0)
            tiles->append(0); // a torn number: the count below refuses it
    } else {
        *error = refused.arg(layer.encoding.isEmpty() ? QStringLiteral("XML") : layer.encoding);
        return false;
    }
    if (tiles->size() != kCellCount) {
        *error = QStringLiteral("%1 : %2 tuiles, il en faut %3")
                         .arg(layerPlace(layer))
                         .arg(tiles->size())
                         .arg(kCellCount);
        return false;
    }
    return true;
}

// What the file says, before any of it is judged.
struct Contents
{
    QString orientation;
    int width = 0;
    int height = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    bool infinite = false;
    QString decorProperty; // empty: none
    int firstGid = -1; // of the first tileset; -1: no tileset
    int nextGid = -1; // the first tile number of a later tileset; -1: none
    bool sheetLayout = true; // the first tileset has the sheet's tile size and columns
    QString tilesetName;
    QList<Layer> layers;
};

void readTileset(QXmlStreamReader &xml, Contents *contents)
{
    const int firstGid = intAttribute(xml, "firstgid", 1);
    if (contents->firstGid < 0) {
        contents->firstGid = firstGid;
        contents->tilesetName = xml.attributes().value(QLatin1String("name")).toString();
        // An external tileset holds its layout in its own file; the tool trusts it.
        if (!xml.attributes().hasAttribute(QLatin1String("source"))) {
            contents->sheetLayout = intAttribute(xml, "tilewidth") == Catalogue::kCellPixels
                    && intAttribute(xml, "tileheight") == Catalogue::kCellPixels
                    && intAttribute(xml, "columns", Catalogue::kSheetColumns)
                            == Catalogue::kSheetColumns;
        }
    } else if (firstGid > contents->firstGid
               && (contents->nextGid < 0 || firstGid < contents->nextGid)) {
        contents->nextGid = firstGid;
    }
    xml.skipCurrentElement();
}

void readLayer(QXmlStreamReader &xml, Contents *contents)
{
    Layer layer;
    layer.name = xml.attributes().value(QLatin1String("name")).toString();
    layer.width = intAttribute(xml, "width");
    layer.height = intAttribute(xml, "height");
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("data")) {
            xml.skipCurrentElement();
            continue;
        }
        layer.encoding = xml.attributes().value(QLatin1String("encoding")).toString();
        layer.compression = xml.attributes().value(QLatin1String("compression")).toString();
        layer.data = xml.readElementText(QXmlStreamReader::SkipChildElements).toLatin1();
    }
    contents->layers.append(layer);
}

void readProperties(QXmlStreamReader &xml, Contents *contents)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("property")
            && xml.attributes().value(QLatin1String("name")) == QLatin1String("decor"))
            contents->decorProperty = xml.attributes().value(QLatin1String("value")).toString();
        xml.skipCurrentElement();
    }
}

// The children of the map, or of a group of layers when `inGroup`. Layers may sit in groups;
// object and image layers carry nothing the level needs.
void readChildren(QXmlStreamReader &xml, Contents *contents, bool inGroup)
{
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("layer"))
            readLayer(xml, contents);
        else if (xml.name() == QLatin1String("group"))
            readChildren(xml, contents, true);
        else if (!inGroup && xml.name() == QLatin1String("tileset"))
            readTileset(xml, contents);
        else if (!inGroup && xml.name() == QLatin1String("properties"))
            readProperties(xml, contents);
        else
            xml.skipCurrentElement();
    }
}

bool readContents(const QByteArray &bytes, Contents *contents, QString *error)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("map")) {
        *error = xml.hasError() ? QStringLiteral("ligne %1 : XML illisible (%2)")
                                          .arg(xml.lineNumber())
                                          .arg(xml.errorString())
                                : QStringLiteral("ce n'est pas une carte Tiled");
        return false;
    }
    contents->orientation = xml.attributes().value(QLatin1String("orientation")).toString();
    contents->width = intAttribute(xml, "width");
    contents->height = intAttribute(xml, "height");
    contents->tileWidth = intAttribute(xml, "tilewidth");
    contents->tileHeight = intAttribute(xml, "tileheight");
    contents->infinite = intAttribute(xml, "infinite") == 1;
    readChildren(xml, contents, false);
    if (xml.hasError()) {
        *error = QStringLiteral("ligne %1 : XML illisible (%2)")
                         .arg(xml.lineNumber())
                         .arg(xml.errorString());
        return false;
    }
    return true;
}

bool checkMap(const Contents &contents, QString *error)
{
    constexpr int cell = Catalogue::kCellPixels;
    if (contents.orientation != QLatin1String("orthogonal"))
        *error = QStringLiteral("carte « %1 » : seules les cartes orthogonales sont lues")
                         .arg(contents.orientation);
    else if (contents.infinite)
        *error = QStringLiteral("carte infinie : il faut une carte de %1 x %2 cases")
                         .arg(kColumnCount)
                         .arg(kRowCount);
    else if (contents.width != kColumnCount || contents.height != kRowCount)
        *error = QStringLiteral("carte de %1 x %2 cases : il en faut %3 x %4")
                         .arg(contents.width)
                         .arg(contents.height)
                         .arg(kColumnCount)
                         .arg(kRowCount);
    else if (contents.tileWidth != cell || contents.tileHeight != cell)
        *error = QStringLiteral("tuiles de %1 x %2 pixels : il les faut de %3 x %3")
                         .arg(contents.tileWidth)
                         .arg(contents.tileHeight)
                         .arg(cell);
    else if (contents.firstGid < 0)
        *error = QStringLiteral("aucun jeu de tuiles");
    else if (!contents.sheetLayout)
        *error = QStringLiteral("jeu de tuiles « %1 » : il faut des tuiles de %2 x %2 pixels "
                                "sur %3 colonnes")
                         .arg(contents.tilesetName)
                         .arg(cell)
                         .arg(Catalogue::kSheetColumns);
    else
        return true;
    return false;
}

// The layer named "Cellules", else the only one; the names of the others go to *ignored.
const Layer *chooseLayer(const Contents &contents, QStringList *ignored, QString *error)
{
    const Layer *chosen = nullptr;
    for (const Layer &layer : contents.layers) {
        if (layer.name != QLatin1String("Cellules"))
            continue;
        if (chosen) {
            *error = QStringLiteral("plusieurs calques nommés « Cellules »");
            return nullptr;
        }
        chosen = &layer;
    }
    if (!chosen && contents.layers.size() == 1)
        chosen = &contents.layers.front();
    if (!chosen) {
        *error = contents.layers.isEmpty()
                ? QStringLiteral("aucun calque de tuiles")
                : QStringLiteral("%1 calques de tuiles et aucun nommé « Cellules »")
                          .arg(contents.layers.size());
        return nullptr;
    }
    for (const Layer &layer : contents.layers) {
        if (&layer != chosen)
            *ignored << layer.name;
    }
    if (chosen->width != kColumnCount || chosen->height != kRowCount) {
        *error = QStringLiteral("%1 : %2 x %3 cases, il en faut %4 x %5")
                         .arg(layerPlace(*chosen))
                         .arg(chosen->width)
                         .arg(chosen->height)
                         .arg(kColumnCount)
                         .arg(kRowCount);
        return nullptr;
    }
    return chosen;
}

// The decor the property names, -1 when there is none, -2 after an error.
int decorProperty(const Contents &contents, QString *error)
{
    if (contents.decorProperty.isEmpty())
        return -1;
    bool ok = false;
    const int decor = contents.decorProperty.toInt(&ok);
    if (ok && decor >= 0 && decor < Catalogue::kSheetRows)
        return decor;
    *error = QStringLiteral("propriété « decor » : « %1 » n'est pas une rangée de la planche "
                            "(0 à %2)")
                     .arg(contents.decorProperty)
                     .arg(Catalogue::kSheetRows - 1);
    return -2;
}

} // namespace

bool TmxReader::read(const QByteArray &xml, Level *level, QString *error, QStringList *warnings)
{
    Contents contents;
    if (!readContents(xml, &contents, error) || !checkMap(contents, error))
        return false;
    QStringList ignored;
    const Layer *layer = chooseLayer(contents, &ignored, error);
    QList<quint32> tiles;
    if (!layer || !decodeLayer(*layer, &tiles, error))
        return false;
    int decor = decorProperty(contents, error);
    if (decor == -2)
        return false;
    const bool decorFromProperty = decor >= 0;
    Level result;
    for (QByteArray &row : result.rows)
        row.resize(kColumnCount);
    for (int i = 0; i < kCellCount; ++i) {
        const quint32 tile = tiles.at(i);
        const qint64 cell = qint64(tile & ~kFlipBits) - contents.firstGid;
        QString problem;
        if (tile & kFlipBits)
            problem = QStringLiteral("tuile retournée ou pivotée");
        else if (tile == 0)
            problem = QStringLiteral("case vide");
        else if (cell < 0 || cell >= kSheetCellCount
                 || (contents.nextGid > 0 && tile >= quint32(contents.nextGid)))
            problem = QStringLiteral("tuile %1 hors de la planche").arg(tile);
        else if (decor < 0)
            decor = int(cell / Catalogue::kSheetColumns);
        if (problem.isEmpty() && cell / Catalogue::kSheetColumns != decor) {
            problem = decorFromProperty
                    ? QStringLiteral("tuile du décor %1, la propriété « decor » vaut %2")
                    : QStringLiteral("tuile du décor %1, la première case est du décor %2");
            problem = problem.arg(cell / Catalogue::kSheetColumns).arg(decor);
        }
        if (!problem.isEmpty()) {
            *error = QStringLiteral("%1 : %2").arg(cellPlace(*layer, i), problem);
            return false;
        }
        result.rows[size_t(i / kColumnCount)][i % kColumnCount]
                = Catalogue::codeOfTileColumn(int(cell % Catalogue::kSheetColumns));
    }
    result.decor = decor;
    *level = result;
    for (const QString &name : ignored)
        *warnings << QStringLiteral("calque « %1 » ignoré : seul « %2 » est lu")
                             .arg(name, layer->name);
    return true;
}

} // namespace Vortalis::MapTool
