/*
 * Turns the XML of a Tiled map into rows of cell codes and a decor, or refuses it with a message
 * in French. readContents gathers what the file says into a Contents in one pass, checkMap judges
 * the map and its tilesets, and chooseLayer picks one layer, which decodeLayer unpacks into tile
 * numbers. readLevel runs these in that order, stops at the first refusal, then checks each number
 * against the tileset and the decor as it turns it into a code. The steps share nothing but the
 * Contents and the error text handed along.
 */
#include "tmxreader.h"

#include "document/catalogue.h"
#include "document/filereader.h"
#include "document/levelstore.h"

#include <QList>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <new>

namespace Vortalis::MapTool {

namespace {

// 24 rows of 32 columns make 768 cells. decodeLayer accepts no other count, so readLevel can index
// its list without a further test.
constexpr int kCellCount = kRowCount * kColumnCount;
// Once firstgid is taken off a tile number, valid cells run from 0 to this count less one.
constexpr int kSheetCellCount = Catalogue::kSheetColumns * Catalogue::kSheetRows;
// Tiled keeps the flip and rotation flags in the top bits of a tile's number.
constexpr quint32 kFlipBits = 0xf0000000u;

// Tiled nests groups of layers a handful of levels deep; a file nested far deeper is not a
// map anyone drew, and reading it must not grow without end.
constexpr int kDeepestGroup = 32;
// Map, groups, layer, data and one element inside: anything deeper is refused.
constexpr int kDeepestElement = kDeepestGroup + 8;
// A layer of 768 cells takes under 9 KB in its largest form (CSV of ten-digit numbers);
// a layer's data beyond this is not one of ours.
constexpr qsizetype kLongestLayerData = 64 * 1024;

// A number attribute as written, so that a refusal quotes what the file says rather than a
// value it could not hold.
struct Number
{
    QString text;
    int value = 0;
    // False when the text is no int: value then means nothing, and shown() quotes the text
    // instead.
    bool ok = false;

    // An unreadable number equals nothing, not even 0, although a failed conversion leaves 0 in
    // value.
    bool is(int expected) const { return ok && value == expected; }
    QString shown() const
    {
        return ok ? QString::number(value) : QStringLiteral("« %1 »").arg(text);
    }
};

// A missing attribute and an empty one both yield `absent` with ok set. Text such as "abc", or
// 99999999999, which overflows an int, leaves ok false and is kept for the message.
Number numberAttribute(const QXmlStreamReader &xml, const char *name, int absent = 0)
{
    Number number;
    number.text = xml.attributes().value(QLatin1String(name)).toString();
    if (number.text.isEmpty()) {
        number.value = absent;
        number.ok = true;
    } else {
        number.value = number.text.toInt(&number.ok);
    }
    return number;
}

struct Layer
{
    QString name;
    Number width;
    Number height;
    // Stays empty when the tiles are written as XML elements or the layer has no data element;
    // decodeLayer refuses both as "XML".
    QString encoding;
    QString compression;
    QByteArray data;
    // Set when a run of text would take data past kLongestLayerData. That run is dropped, so data
    // is incomplete from then on and must not be decoded.
    bool dataTooLong = false;
};

QString layerPlace(const Layer &layer)
{
    return QStringLiteral("calque « %1 »").arg(layer.name);
}

// Rows and columns count from 0: index 70 is row 70 / 32 = 2, column 70 % 32 = 6.
QString cellPlace(const Layer &layer, int index)
{
    return QStringLiteral("%1, ligne %2, colonne %3")
            .arg(layerPlace(layer))
            .arg(index / kColumnCount)
            .arg(index % kColumnCount);
}

// Zlib and gzip streams alike, as Tiled compresses layer data; exactly `size` bytes expected.
bool inflateData(const QByteArray &packed, int size, QByteArray *out)
{
    out->resize(size + 1); // one byte more, to tell a longer stream
    z_stream stream{};
    // 15 allows the largest window, and the added 32 makes zlib tell a zlib header from a gzip one
    // by itself, so the caller need not say which it holds.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    // zlib declares its input pointer without const by default; inflate only reads through it, so
    // packed keeps its bytes.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = uInt(out->size());
    // All the input and all the room for output are at hand, so a single call with Z_FINISH either
    // reaches the end of the stream or fails.
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    // Comes before the result is judged, so that a refused stream releases its state too.
    inflateEnd(&stream);
    // With 3072 bytes expected the buffer holds 3073. A stream of 3073 bytes can end normally but
    // has the wrong total, a longer one runs out of room before its end, and a shorter one falls
    // below the total.
    if (result != Z_STREAM_END || produced != uLong(size))
        return false;
    out->resize(size);
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The layer's tile numbers, or an error text.
bool decodeLayer(const Layer &layer, QList<quint32> *tiles, QString *error)
{
    // Only %1 is filled here. Each later refused.arg() fills the place that is left with the
    // encoding or compression found.
    const QString refused = QStringLiteral("%1 : données « %2 » non lues (CSV, ou base64 non "
                                           "compressé, zlib ou gzip)")
                                    .arg(layerPlace(layer));
    if (layer.dataTooLong) {
        *error = QStringLiteral("%1 : données de plus de %2 octets, bien plus qu'un niveau")
                         .arg(layerPlace(layer))
                         .arg(kLongestLayerData);
        return false;
    }
    if (layer.encoding == QLatin1String("csv")) {
        if (!layer.compression.isEmpty()) {
            *error = refused.arg(layer.compression);
            return false;
        }
        // Word by word in place: the data is never split into copies.
        const QByteArrayView data(layer.data);
        // Each word runs up to the next comma or to the end of the data, and trimming takes off
        // the line breaks between rows. Empty data still gives one empty word, which is refused as
        // case 0.
        qsizetype start = 0;
        for (;;) {
            qsizetype end = data.indexOf(',', start);
            if (end < 0)
                end = data.size();
            const QByteArrayView word = data.sliced(start, end - start).trimmed();
            bool ok = false;
            // Read as unsigned because the flip flags use the top bits: 0x80000001 is 2147483649,
            // more than an int holds. Such a tile gets through here, so that readLevel can refuse
            // it with its row and column.
            const quint32 tile = word.toUInt(&ok);
            // The case named is the number of words already taken, hence counted from 0. At most
            // 40 bytes of the word are quoted, since without commas a word could be the whole
            // data.
            if (!ok) {
                *error = QStringLiteral("%1, case %2 : « %3 » n'est pas un numéro de tuile")
                                 .arg(layerPlace(layer))
                                 .arg(tiles->size())
                                 .arg(QString::fromLatin1(
                                         word.first(std::min<qsizetype>(word.size(), 40))));
                return false;
            }
            tiles->append(tile);
            // Leaving on end, not on start, makes a trailing comma count: "1,2," yields a third,
            // empty word, which is refused.
            if (end == data.size())
                break;
            start = end + 1;
        }
    } else if (layer.encoding == QLatin1String("base64")) {
        const bool plain = layer.compression.isEmpty();
        // Any other compression, zstd for instance, is refused by name before the text is decoded.
        if (!plain && layer.compression != QLatin1String("zlib")
            && layer.compression != QLatin1String("gzip")) {
            *error = refused.arg(QStringLiteral("base64 ") + layer.compression);
            return false;
        }
        // The strict decoding below stops at any character outside the base64 alphabet, so the
        // line breaks and indentation around the text are removed first.
        QByteArray packed;
        packed.reserve(layer.data.size());
        for (const char c : layer.data) {
            if (!isBlank(c))
                packed.append(c);
        }
        const auto decoded
                = QByteArray::fromBase64Encoding(packed, QByteArray::AbortOnBase64DecodingErrors);
        // Uncompressed data is used as decoded. Otherwise inflateData fills bytes while it reads
        // decoded.decoded; the two share one buffer at first, and the non-const data() call in
        // inflateData detaches bytes, so the input is not overwritten.
        QByteArray bytes = decoded.decoded;
        if (!decoded || (!plain && !inflateData(decoded.decoded, kCellCount * 4, &bytes))) {
            *error = QStringLiteral("%1 : données base64 illisibles").arg(layerPlace(layer));
            return false;
        }
        const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
        // Four bytes make a number, lowest byte first whatever the host: 01 00 00 00 is tile 1.
        // The bound i + 3 keeps the last read inside the buffer.
        for (qsizetype i = 0; i + 3 < bytes.size(); i += 4)
            tiles->append(qFromLittleEndian<quint32>(b + i));
        // 3073 bytes give 768 numbers and this 0, so 769, which the count refuses. 3071 bytes give
        // 767 and this 0, which passes the count, and readLevel then refuses the 0 as an empty
        // cell.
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
    Number width;
    Number height;
    Number tileWidth;
    Number tileHeight;
    // Only the value 1 sets it; a missing attribute reads as 0, a finite map.
    bool infinite = false;
    QString decorProperty; // empty: none
    int firstGid = -1; // of the first tileset; -1: no tileset
    int nextGid = -1; // the first tile number of a later tileset; -1: none
    // Left true for an external tileset, whose layout is not looked at.
    bool sheetLayout = true; // the first tileset has the sheet's tile size and columns
    QString tilesetName;
    QString badFirstGid; // a firstgid that is no tile number, as written
    QList<Layer> layers;
};

// The first tileset with a usable firstgid is taken as the sheet. Of the later ones only the
// lowest firstgid above it matters, as the end of the sheet's numbers: firstgids 1, 400 and 300
// give firstGid 1 and nextGid 300.
void readTileset(const QXmlStreamReader &xml, Contents *contents)
{
    const Number firstGid = numberAttribute(xml, "firstgid", 1);
    // A missing or empty firstgid reads as 1 and passes, so the text kept here is not empty, and
    // an empty badFirstGid can stand for none. The first bad one is kept for checkMap to report.
    if (!firstGid.ok || firstGid.value < 1) {
        if (contents->badFirstGid.isEmpty())
            contents->badFirstGid = firstGid.text;
        return;
    }
    if (contents->firstGid < 0) {
        contents->firstGid = firstGid.value;
        contents->tilesetName = xml.attributes().value(QLatin1String("name")).toString();
        // An external tileset holds its layout in its own file; the tool trusts it.
        if (!xml.attributes().hasAttribute(QLatin1String("source"))) {
            // Missing tile sizes read as 0 and fail, whereas a missing column count reads as the
            // expected one and passes.
            contents->sheetLayout = numberAttribute(xml, "tilewidth").is(Catalogue::kCellPixels)
                    && numberAttribute(xml, "tileheight").is(Catalogue::kCellPixels)
                    && numberAttribute(xml, "columns", Catalogue::kSheetColumns)
                               .is(Catalogue::kSheetColumns);
        }
    } else if (firstGid.value > contents->firstGid
               && (contents->nextGid < 0 || firstGid.value < contents->nextGid)) {
        contents->nextGid = firstGid.value;
    }
}

// Where each element stands, which decides what the reader takes from it.
enum class Context { Map, Group, Layer, Data, Properties, Skipped };

QString lineError(const QXmlStreamReader &xml, const QString &what)
{
    return QStringLiteral("ligne %1 : %2").arg(xml.lineNumber()).arg(what);
}

// One pass over the tokens, without recursion: the depth of the file is counted, never
// taken from the call stack. The reader goes on to the end of the document, so that text
// after the map or a second map is refused as the XML error it is.
bool readContents(const QByteArray &bytes, Contents *contents, QString *error)
{
    QXmlStreamReader xml(bytes);
    // Holds one Context for each open element. Every start element that is not refused is pushed,
    // unknown ones included, and every end element pops, so back() is the parent of whatever comes
    // next. The depth limit keeps it within its inline room of 32 + 8 = 40.
    QVarLengthArray<Context, kDeepestElement> stack;
    int groups = 0;
    bool sawMap = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (stack.back() == Context::Group)
                --groups;
            stack.pop_back();
            continue;
        }
        if (token == QXmlStreamReader::Characters) {
            // Only text directly inside a data element counts; a child of data is pushed as
            // Skipped, and its text is passed over. The parser may deliver one text in several
            // pieces, so they are joined.
            if (!stack.isEmpty() && stack.back() == Context::Data) {
                Layer &layer = contents->layers.back();
                const QStringView text = xml.text();
                // Each UTF-16 unit gives at most one Latin-1 byte, so testing the sizes before
                // converting keeps data within the limit.
                if (layer.data.size() + text.size() > kLongestLayerData)
                    layer.dataTooLong = true;
                else
                    layer.data += text.toLatin1();
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        // Tested before the push: with 40 elements open, the 41st is refused.
        if (stack.size() >= kDeepestElement) {
            *error = lineError(xml,
                               QStringLiteral("éléments imbriqués sur plus de %1 niveaux")
                                       .arg(kDeepestElement));
            return false;
        }
        const QStringView name = xml.name();
        // Whatever is not recognised below stays Skipped, and so does everything inside it: a
        // layer within an unknown element is not taken for one of the map's.
        Context context = Context::Skipped;
        if (stack.isEmpty()) {
            if (name != QLatin1String("map") || sawMap) {
                *error = QStringLiteral("ce n'est pas une carte Tiled");
                return false;
            }
            sawMap = true;
            context = Context::Map;
            contents->orientation = xml.attributes().value(QLatin1String("orientation")).toString();
            contents->width = numberAttribute(xml, "width");
            contents->height = numberAttribute(xml, "height");
            contents->tileWidth = numberAttribute(xml, "tilewidth");
            contents->tileHeight = numberAttribute(xml, "tileheight");
            contents->infinite = numberAttribute(xml, "infinite").is(1);
        } else {
            const Context parent = stack.back();
            const bool holdsLayers = parent == Context::Map || parent == Context::Group;
            // Layers may sit in groups; object and image layers carry nothing the level needs.
            if (holdsLayers && name == QLatin1String("layer")) {
                context = Context::Layer;
                Layer layer;
                layer.name = xml.attributes().value(QLatin1String("name")).toString();
                layer.width = numberAttribute(xml, "width");
                layer.height = numberAttribute(xml, "height");
                // Appended as the element opens, so that its data can be stored in layers.back().
                // A layer inside a layer is Skipped, so back() remains the open one until it
                // closes.
                contents->layers.append(std::move(layer));
            } else if (holdsLayers && name == QLatin1String("group")) {
                if (groups >= kDeepestGroup) {
                    *error = lineError(xml,
                                       QStringLiteral("groupes de calques imbriqués sur plus "
                                                      "de %1 niveaux")
                                               .arg(kDeepestGroup));
                    return false;
                }
                ++groups;
                context = Context::Group;
            } else if (parent == Context::Map && name == QLatin1String("tileset")) {
                // The context stays Skipped, so properties of the tileset are not mistaken for
                // those of the map.
                readTileset(xml, contents);
            } else if (parent == Context::Map && name == QLatin1String("properties")) {
                // Only properties directly under the map count; a "decor" set on a layer or group
                // is not read.
                context = Context::Properties;
            } else if (parent == Context::Properties && name == QLatin1String("property")) {
                // The value is kept as text for decorProperty to judge. If the name occurs twice,
                // the last value stands.
                if (xml.attributes().value(QLatin1String("name")) == QLatin1String("decor"))
                    contents->decorProperty
                            = xml.attributes().value(QLatin1String("value")).toString();
            } else if (parent == Context::Layer && name == QLatin1String("data")) {
                context = Context::Data;
                Layer &layer = contents->layers.back();
                // The last data element counts, as when each was read in turn.
                layer.data.clear();
                layer.dataTooLong = false;
                layer.encoding = xml.attributes().value(QLatin1String("encoding")).toString();
                layer.compression = xml.attributes().value(QLatin1String("compression")).toString();
            }
        }
        stack.append(context);
    }
    // A parse error also makes atEnd() true, so the loop ends and the error is reported here.
    if (xml.hasError()) {
        // The stack is empty after the map was seen only once the map has closed, so the error
        // lies in what follows it.
        if (sawMap && stack.isEmpty())
            *error = lineError(xml,
                               QStringLiteral("XML illisible : du contenu suit la fin de la carte "
                                              "(</map>)"));
        else if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            *error = lineError(xml,
                               QStringLiteral("XML illisible : le fichier s'arrête avant la "
                                              "fin de la carte"));
        else
            *error = lineError(xml, QStringLiteral("XML illisible (%1)").arg(xml.errorString()));
        return false;
    }
    if (!sawMap) {
        *error = QStringLiteral("ce n'est pas une carte Tiled");
        return false;
    }
    return true;
}

// The tests form one else-if chain, so a single message is set and true is returned only when none
// applies; a new test belongs before the final else. The bad firstgid comes before the missing
// tileset because a lone tileset with a bad number leaves firstGid at -1 and would be reported as
// absent.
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
    else if (!contents.width.is(kColumnCount) || !contents.height.is(kRowCount))
        *error = QStringLiteral("carte de %1 x %2 cases : il en faut %3 x %4")
                         .arg(contents.width.shown(), contents.height.shown())
                         .arg(kColumnCount)
                         .arg(kRowCount);
    else if (!contents.tileWidth.is(cell) || !contents.tileHeight.is(cell))
        *error = QStringLiteral("tuiles de %1 x %2 pixels : il les faut de %3 x %3")
                         .arg(contents.tileWidth.shown(), contents.tileHeight.shown())
                         .arg(cell);
    else if (!contents.badFirstGid.isEmpty())
        *error = QStringLiteral("jeu de tuiles : firstgid « %1 » n'est pas un numéro de tuile")
                         .arg(contents.badFirstGid);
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
    // Points into contents.layers, so it is valid only while the caller keeps that list unchanged.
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
    // A lone layer is accepted under any name; with several, one must bear the exact name.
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
    // The count in decodeLayer cannot replace this test: a layer of 64 x 12 also has 768 cells,
    // but its rows would be cut in the wrong places.
    if (!chosen->width.is(kColumnCount) || !chosen->height.is(kRowCount)) {
        *error = QStringLiteral("%1 : %2 x %3 cases, il en faut %4 x %5")
                         .arg(layerPlace(*chosen), chosen->width.shown(), chosen->height.shown())
                         .arg(kColumnCount)
                         .arg(kRowCount);
        return nullptr;
    }
    return chosen;
}

// The decor the property names, -1 when there is none, -2 after an error.
int decorProperty(const Contents &contents, QString *error)
{
    // An empty value is treated like a missing property, and the decor is then taken from the
    // tiles.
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

bool readLevel(const QByteArray &xml, TmxReader::Level *level, QString *error,
               QStringList *warnings)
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
    // Noted before the loop, which may set decor from the first cell; the mismatch message needs
    // to know where the decor came from.
    const bool decorFromProperty = decor >= 0;
    // Filled apart from *level, so that a refusal partway through the cells leaves the caller's
    // level as it was.
    TmxReader::Level result;
    // The rows start empty and must have their full length before the loop writes into them by
    // index.
    for (QByteArray &row : result.rows)
        row.resize(kColumnCount);
    for (int i = 0; i < kCellCount; ++i) {
        const quint32 tile = tiles.at(i);
        // Signed and wider than the tile number, so a tile below firstgid comes out negative
        // rather than wrapping: tile 5 with firstgid 10 gives -5. With firstgid 1, tile 1 is cell
        // 0.
        const qint64 cell = qint64(tile & ~kFlipBits) - contents.firstGid;
        QString problem;
        // The flags are tested first, so the later tests can use the tile number as it stands. A
        // number with flags alone, 0x80000000, is reported as flipped, not as empty.
        if (tile & kFlipBits)
            problem = QStringLiteral("tuile retournée ou pivotée");
        else if (tile == 0)
            problem = QStringLiteral("case vide");
        else if (cell < 0 || cell >= kSheetCellCount
                 || (contents.nextGid > 0 && tile >= quint32(contents.nextGid)))
            problem = QStringLiteral("tuile %1 hors de la planche").arg(tile);
        else if (decor < 0)
            decor = int(cell / Catalogue::kSheetColumns);
        // The sheet is numbered row by row and its row is the decor: cell 2 * kSheetColumns + 3 is
        // decor 2, tile column 3. Without the property, the first cell sets the decor and all the
        // others must match it.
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
        // Cell i = 70 goes to rows[2][6]. The code depends on the tile's column alone, since the
        // row is already held by the decor.
        result.rows[size_t(i / kColumnCount)][i % kColumnCount]
                = Catalogue::codeOfTileColumn(int(cell % Catalogue::kSheetColumns));
    }
    // Not negative here: either the property gave it, or the first cell set it or was refused.
    result.decor = decor;
    *level = result;
    // Reached only after success, so a refused map brings no notes about ignored layers.
    for (const QString &name : ignored)
        *warnings << QStringLiteral("calque « %1 » ignoré : seul « %2 » est lu")
                             .arg(name, layer->name);
    return true;
}

} // namespace

bool TmxReader::read(const QByteArray &xml, Level *level, QString *error, QStringList *warnings)
{
    // The file's size is bounded before it is read, but memory may still run out: the user is
    // told in words, never by a program that stops.
    try {
        return readLevel(xml, level, error, warnings);
    } catch (const std::bad_alloc &) {
        *error = FileReader::tooLargeForMemoryText();
        return false;
    }
}

} // namespace Vortalis::MapTool
