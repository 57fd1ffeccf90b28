/*
 * Takes levels out to Tiled's TMX format and back through the vortalis-map program, and checks
 * that the map returns byte for byte or that a bad file is refused with the right message.
 * initTestCase writes a pack of 21 levels and exports level 3 once; the bytes of both, mMap and
 * mTmx, are the reference for later tests and must stay unchanged. The helpers edit an exported
 * file as text: csvTiles reads the tile numbers, the encoding functions write them in another form
 * and withTiles puts the result in place. Tests that start Tiled's own programs skip when these
 * are not installed.
 */
#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/levelrenderer.h"

#include "filebytes.h"
#include "sizelimit.h"
#include "toolrunner.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Vortalis;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::runTool;
using Vortalis::Testing::ToolRun;
using Vortalis::Testing::writeBytes;

namespace {

// Every code the game knows, once each, inside an intact outer wall, and a scenario that the
// import must keep.
void fillLevel(LevelStore &store, int level, int decor)
{
    // Nineteen codes go down a diagonal from row 3: i = 17 lands on row 20 and i = 18 wraps to row
    // 3 again, far to the right. With the largest shift of 6 the last column is 26, so the wall of
    // a level of 24 rows and 32 columns is not touched. The shift by level % 7 gives neighbouring
    // levels different cells.
    store.BlankLevel(level);
    const QByteArray codes = " mveETcptkGbf-1234g";
    for (int i = 0; i < codes.size(); ++i)
        store.setCell(level, 3 + i % 18, 2 + i + level % 7, codes.at(i));
    store.setLevelDecor(level, decor);
    store.setLevelScenar(level, 1);
    store.setScenarLines(level, {" 4,\"une ligne\""});
}

// The tiles of the layer as numbers, row by row, whatever the encoding of the exported file.
QList<quint32> csvTiles(const QByteArray &tmx)
{
    // 21 is the length of the searched tag, so start is the first character after it. The tag is
    // matched as written: the layer has to be in CSV form for the numbers to be found.
    const qsizetype start = tmx.indexOf("<data encoding=\"csv\">") + 21;
    QList<quint32> tiles;
    for (const QByteArray &word : tmx.mid(start, tmx.indexOf("</data>") - start).split(','))
        tiles.append(word.trimmed().toUInt());
    return tiles;
}

QByteArray withTiles(const QByteArray &tmx, const QByteArray &dataElement)
{
    // Cuts from the opening tag to the end of the first closing one, whose 7 characters are
    // included. The opening tag is matched without its attributes, so a layer in any encoding can
    // be replaced.
    const qsizetype start = tmx.indexOf("<data");
    const qsizetype end = tmx.indexOf("</data>") + 7;
    return tmx.left(start) + dataElement + tmx.mid(end);
}

QByteArray csvData(const QList<quint32> &tiles)
{
    // A comma follows every number but the last, and a line break every 32nd, so index 31 ends in
    // both and index 767 in a line break alone. Shorter lists work too, which the row with too few
    // tiles uses.
    QByteArray text = "<data encoding=\"csv\">\n";
    for (int i = 0; i < tiles.size(); ++i)
        text += QByteArray::number(tiles.at(i)) + (i + 1 < tiles.size() ? "," : "")
                + (i % kColumnCount == kColumnCount - 1 ? "\n" : "");
    return text + "</data>";
}

QByteArray littleEndian(const QList<quint32> &tiles)
{
    // TMX stores a tile in base64 data as four bytes, lowest first: 1 becomes 01 00 00 00, and a
    // full level takes 768 * 4 = 3072 bytes.
    QByteArray bytes(tiles.size() * 4, '\0');
    for (int i = 0; i < tiles.size(); ++i)
        qToLittleEndian(tiles.at(i), bytes.data() + 4 * i);
    return bytes;
}

// windowBits 15 writes a zlib stream, 15 + 16 a gzip one, as Tiled's two compressions.
QByteArray deflated(const QByteArray &bytes, int windowBits)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is asked after deflateInit2 because it depends on the settings made there. It
    // gives enough room for the single call with Z_FINISH to complete.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    // next_in is not const in zlib's default interface, though deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // total_out is what was really written; without the cut, the unused zero bytes of the bound
    // would go into the base64 text.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The layer as Tiled saves it with the chosen "Tile Layer Format".
QByteArray encodedData(const QList<quint32> &tiles, const QString &encoding)
{
    const QByteArray raw = littleEndian(tiles);
    if (encoding == QLatin1String("csv"))
        return csvData(tiles);
    // The line breaks and blanks around the base64 text belong to the test: the import has to
    // ignore them.
    if (encoding == QLatin1String("base64"))
        return "<data encoding=\"base64\">\n   " + raw.toBase64() + "\n  </data>";
    // What is neither csv, base64 nor gzip ends up as zlib, so a new encoding name needs a branch
    // of its own.
    const bool gzip = encoding == QLatin1String("base64 gzip");
    return "<data encoding=\"base64\" compression=\"" + QByteArray(gzip ? "gzip" : "zlib")
            + "\">\n   " + deflated(raw, gzip ? 15 + 16 : 15).toBase64() + "\n  </data>";
}

// Runs one of Tiled's programs headless; false when it is not installed or fails.
bool runTiled(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    // The offscreen platform lets Tiled's GUI programs start without a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    // A failed start or a run of over 30 seconds makes waitForFinished return false, and the exit
    // values are then not looked at.
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
}

// Index in the row-by-row tile list, counted from 0 like the rows and columns in the tool's
// messages: at(2, 3) is 2 * 32 + 3 = 67, and at(23, 31) = 767 is the last cell.
constexpr int at(int row, int column)
{
    return row * kColumnCount + column;
}

} // namespace

class TestTiled : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rasterizerDrawsWhatRenderDraws();
    void levelComesBackByteForByte_data();
    void levelComesBackByteForByte();
    void wholeMapAsAWorld();
    void refusedFiles_data();
    void refusedFiles();
    void exportRefusals();
    void exportOverItsInputs_data();
    void exportOverItsInputs();
    void fifoAsTileSheet();
    void packOnAFullDiskLeavesTheOldPack();
    void plantedLinksAreReplaced();
    void leftOverLevelsAreNamed();

private:
    QString path(const QString &name) const { return mDir.filePath(name); }

    QTemporaryDir mDir;
    // The pack of 21 levels as serialized; a good import has to give exactly these bytes back.
    QByteArray mMap;
    QByteArray mTmx; // level 3 exported
};

void TestTiled::initTestCase()
{
    QVERIFY(mDir.isValid());
    LevelStore store;
    // Levels 1 to 20 go round the named decors, and level 21 takes decor 19, the last row of the
    // tile sheet. Counted from 1, level 3 has decor 2, which the rows of refusedFiles_data build
    // on.
    store.setLevelCount(21);
    for (int level = 0; level < 21; ++level)
        fillLevel(store, level, level == 20 ? 19 : level % Catalogue::kDecorCount);
    mMap = MapFile::serialize(store);
    QVERIFY(writeBytes(path("pack.map"), mMap));
    QCOMPARE(runTool({"export-tmx", path("pack.map"), "3", path("level3.tmx")}).status, 0);
    mTmx = readBytes(path("level3.tmx"));
    // Checks csvTiles against a real export before other tests build on it: 24 * 32 = 768 numbers.
    QCOMPARE(csvTiles(mTmx).size(), kRowCount * kColumnCount);
}

void TestTiled::rasterizerDrawsWhatRenderDraws()
{
    if (QStandardPaths::findExecutable(QStringLiteral("tmxrasterizer")).isEmpty())
        QSKIP("tmxrasterizer (Debian package tiled) is not installed");
    // Objects on the ring and in the start cell: both pictures show them repaired.
    LevelStore store;
    store.setLevelCount(1);
    fillLevel(store, 0, 4);
    store.setMapRow(0, 0, QByteArray(32, 'b'));
    store.setCell(0, 1, 1, 'e');
    QVERIFY(writeBytes(path("ring.map"), MapFile::serialize(store)));
    QCOMPARE(runTool({"export-tmx", path("ring.map"), "1", path("ring.tmx")}).status, 0);
    QCOMPARE(runTool({"render", path("ring.map"), "1", path("render.png")}).status, 0);

    QVERIFY(runTiled(QStringLiteral("tmxrasterizer"), {path("ring.tmx"), path("tiled.png")}));

    // One common format, so that pixel() compares colours and not how each file stores them.
    const QImage tiled = QImage(path("tiled.png")).convertToFormat(QImage::Format_RGB32);
    const QImage ours = QImage(path("render.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(tiled.size(), ours.size());
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const QPoint point(x, y);
            // The label rectangles for entry and exit are left out of the comparison; the rest
            // must agree to the pixel.
            if (LevelRenderer::entryLabelRect().contains(point)
                || LevelRenderer::exitLabelRect().contains(point))
                continue;
            // The counter is reached only when the colours differ, so it counts each differing
            // pixel, while no more than the first five are printed.
            if (tiled.pixel(point) != ours.pixel(point) && differing++ < 5)
                qWarning("pixel %d, %d differs", x, y);
        }
    }
    QCOMPARE(differing, 0);
}

void TestTiled::levelComesBackByteForByte_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("decorProperty");
    QTest::addColumn<bool>("savedByTiled");
    // The index level % 4 spreads the encodings over the levels: level 1 gets base64, 2 zlib, 3
    // gzip, 4 csv, then round again. This way ten rows cover ten decors and four encodings without
    // running every pair.
    const QString encodings[] = {"csv", "base64", "base64 zlib", "base64 gzip"};
    for (int level = 1; level <= 10; ++level) {
        const QString encoding = encodings[level % 4];
        QTest::addRow("decor %d, %s", level - 1, qPrintable(encoding))
                << level << encoding << true << false;
    }
    QTest::newRow("decor 19, beyond the named decors") << 21 << "csv" << true << false;
    // Level 8 has decor 7. With the property cut out, the import can learn that only from the
    // sheet row in which the tiles lie.
    QTest::newRow("decor from the tiles' row") << 8 << "base64 zlib" << false << false;
    for (const char *encoding : {"csv", "base64 zlib", "base64 gzip"}) {
        QTest::addRow("saved again by Tiled, %s", encoding)
                << 6 << QString::fromLatin1(encoding) << true << true;
    }
}

void TestTiled::levelComesBackByteForByte()
{
    QFETCH(int, level);
    QFETCH(QString, encoding);
    QFETCH(bool, decorProperty);
    QFETCH(bool, savedByTiled);
    if (savedByTiled && QStandardPaths::findExecutable(QStringLiteral("tiled")).isEmpty())
        QSKIP("tiled (Debian package tiled) is not installed");
    const QString number = QString::number(level);
    QCOMPARE(runTool({"export-tmx", path("pack.map"), number, path("trip.tmx")}).status, 0);
    QByteArray tmx = readBytes(path("trip.tmx"));
    tmx = withTiles(tmx, encodedData(csvTiles(tmx), encoding));
    // Drops the text from the decor property up to the niveau property. This holds as long as the
    // export writes decor directly before niveau; anything placed between them would be lost too.
    if (!decorProperty)
        tmx = tmx.left(tmx.indexOf("<property name=\"decor\""))
                + tmx.mid(tmx.indexOf("<property name=\"niveau\""));
    QVERIFY(writeBytes(path("trip.tmx"), tmx));
    // Tiled keeps the layer format of the file it opened.
    if (savedByTiled) {
        QVERIFY(runTiled(QStringLiteral("tiled"),
                         {"--export-map", path("trip.tmx"), path("trip-tiled.tmx")}));
        // QFile::rename does not overwrite, so the name has to be free first.
        QVERIFY(QFile::remove(path("trip.tmx")));
        QVERIFY(QFile::rename(path("trip-tiled.tmx"), path("trip.tmx")));
    }

    // Another level's cells and decor in the slot, so that the import has to replace them.
    LevelStore other;
    MapFile::LoadMapFromBytes(other, mMap, {});
    // The tool counts levels from 1 and the store from 0, hence level - 1. The new row has 32
    // cells, 30 enemies between two walls. Level 3 has decor 2 already, so in its row of the table
    // the cells alone differ from the pack.
    other.setMapRow(level - 1, 5, "m" + QByteArray(30, 'e') + "m");
    other.setLevelDecor(level - 1, 2);
    QVERIFY(writeBytes(path("other.map"), MapFile::serialize(other)));

    const ToolRun run = runTool(
            {"import-tmx", path("other.map"), number, path("trip.tmx"), path("back.map")});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    // The whole file is compared: the import must replace the cells and the decor of one level and
    // leave its scenario and the other 20 levels as they were.
    QCOMPARE(readBytes(path("back.map")), mMap);
}

void TestTiled::wholeMapAsAWorld()
{
    QCOMPARE(runTool({"export-tmx", path("pack.map"), path("world")}).status, 0);
    // 21 levels, the world file named after pack.map and the tile sheet make 23. The level numbers
    // are padded with zeros, so sorting by name puts them first and in order.
    const QStringList files = QDir(path("world")).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 23);
    QCOMPARE(files.first(), QStringLiteral("niveau-001.tmx"));
    QCOMPARE(files.at(20), QStringLiteral("niveau-021.tmx"));
    QVERIFY(files.contains(QStringLiteral("pack.world")));
    QVERIFY(files.contains(QStringLiteral("tuiles.png")));
    // The same file as a level's own export.
    QCOMPARE(readBytes(path("world/niveau-003.tmx")), mTmx);

    const QJsonArray maps = QJsonDocument::fromJson(readBytes(path("world/pack.world")))
                                    .object()
                                    .value("maps")
                                    .toArray();
    QCOMPARE(maps.size(), 21);
    // A level is 32 * 20 = 640 pixels wide and 24 * 20 = 480 high, and ten stand in a row. Index
    // 11 is thus column 1 of row 1, at 640, 480, and index 20 opens row 2, at y = 960.
    const QJsonObject twelfth = maps.at(11).toObject();
    QCOMPARE(twelfth.value("fileName").toString(), QStringLiteral("niveau-012.tmx"));
    QCOMPARE(twelfth.value("x").toInt(), 640);
    QCOMPARE(twelfth.value("y").toInt(), 480);
    QCOMPARE(maps.at(20).toObject().value("y").toInt(), 960);

    const ToolRun run = runTool({"import-tmx", path("pack.map"), "12", path("world/niveau-012.tmx"),
                                 path("world.map")});
    QCOMPARE(run.status, 0);
    QCOMPARE(readBytes(path("world.map")), mMap);
}

void TestTiled::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("tmx");
    QTest::addColumn<QString>("message");
    // Qt Test has run initTestCase by the time it asks for the data, so mTmx is filled here.
    const QList<quint32> tiles = csvTiles(mTmx);
    const auto withTile = [&](int index, quint32 tile) {
        QList<quint32> changed = tiles;
        changed[index] = tile;
        return withTiles(mTmx, csvData(changed));
    };
    // A search text that no longer occurs leaves the file as it was. The import then succeeds and
    // the row fails on its status, so a stale pattern shows itself.
    const auto replaced = [&](const char *before, const char *after) {
        QByteArray changed = mTmx;
        return changed.replace(before, after);
    };
    // The top left cell is outer wall, drawn from the sheet row of decor 2. The sheet has 20
    // columns, so wall + 20 is the same column one row down, in decor 3.
    const quint32 wall = tiles.at(0);

    QTest::newRow("not XML") << QByteArray("<map width=") << "XML illisible";
    QTest::newRow("not a map") << QByteArray("<tileset/>") << "pas une carte Tiled";
    QTest::newRow("zstd") << withTiles(mTmx,
                                       "<data encoding=\"base64\" compression=\"zstd\">"
                                       "AAAA</data>")
                          << "calque « Cellules » : données « base64 zstd » non lues";
    QTest::newRow("XML tiles") << withTiles(mTmx, "<data><tile gid=\"1\"/></data>")
                               << "calque « Cellules » : données « XML » non lues";
    QTest::newRow("broken base64 zlib")
            << withTiles(mTmx, "<data encoding=\"base64\" compression=\"zlib\">AAAA</data>")
            << "calque « Cellules » : données base64 illisibles";
    QTest::newRow("too few tiles")
            << withTiles(mTmx, csvData(tiles.mid(1))) << "calque « Cellules » : 767 tuiles";
    // The search text runs on to tilewidth so that it hits the map element alone; the layer has
    // the same width and height. In the next row, the word infinite keeps the tile size of the
    // tileset out of the match in the same way.
    QTest::newRow("another map size") << replaced("width=\"32\" height=\"24\" tilewidth",
                                                  "width=\"40\" height=\"24\" tilewidth")
                                      << "carte de 40 x 24 cases";
    QTest::newRow("another tile size") << replaced("tilewidth=\"20\" tileheight=\"20\" infinite",
                                                   "tilewidth=\"16\" tileheight=\"16\" infinite")
                                       << "tuiles de 16 x 16 pixels";
    QTest::newRow("isometric") << replaced("orthogonal", "isometric") << "carte « isometric »";
    QTest::newRow("infinite") << replaced("infinite=\"0\"", "infinite=\"1\"") << "carte infinie";
    QTest::newRow("tileset of another layout")
            << replaced("columns=\"20\"", "columns=\"8\"") << "jeu de tuiles « Tuiles »";
    QTest::newRow("layer of another size")
            << replaced("name=\"Cellules\" width=\"32\"", "name=\"Cellules\" width=\"31\"")
            << "calque « Cellules » : 31 x 24 cases";
    QTest::newRow("two layers, none named Cellules")
            << replaced("<layer id=\"1\" name=\"Cellules\"",
                        "<layer id=\"2\" name=\"Fond\"/><layer id=\"1\" name=\"Dessus\"")
            << "2 calques de tuiles et aucun nommé « Cellules »";
    // Tiled keeps its flip flags in the highest bits of a tile number, and 0x80000000 is the
    // horizontal one. The number below it is still a valid wall, so only the flag can be the
    // reason for the refusal.
    QTest::newRow("flipped tile") << withTile(at(2, 3), wall | 0x80000000u)
                                  << "calque « Cellules », ligne 2, colonne 3 : tuile retournée";
    // In TMX the number 0 means that the cell has no tile.
    QTest::newRow("empty cell") << withTile(at(23, 31), 0)
                                << "calque « Cellules », ligne 23, colonne 31 : case vide";
    // Numbers start at firstgid 1 and the sheet has 20 * 20 tiles, so 400 is the last good one.
    QTest::newRow("out of the sheet")
            << withTile(at(4, 0), 401)
            << "calque « Cellules », ligne 4, colonne 0 : tuile 401 hors de la planche";
    QTest::newRow("mixed decors") << withTile(at(5, 6), wall + 20)
                                  << "calque « Cellules », ligne 5, colonne 6 : tuile du décor 3, "
                                     "la propriété « decor » vaut 2";
    // Sheet rows run from 0 to 19, so 20 is the first decor without one.
    QTest::newRow("decor that has no sheet row") << replaced(
            "name=\"decor\" type=\"int\" value=\"2\"", "name=\"decor\" type=\"int\" value=\"20\"")
                                                 << "propriété « decor » : « 20 »";

    // Hostile files, each small: the reader neither recurses per group nor keeps copies.
    const auto nested
            = [&](const QByteArray &open, const QByteArray &close, int depth, QByteArray changed) {
                  // The file comes in by value and is edited in place: depth opening tags go
                  // before the layer and as many closing ones after it, so the result stays
                  // well-formed and only its depth is unusual.
                  return changed.replace("<layer ", open.repeated(depth) + "<layer ")
                          .replace("</layer>", "</layer>" + close.repeated(depth));
              };
    QTest::newRow("10,000 nested groups") << nested("<group>", "</group>", 10000, mTmx)
                                          << "groupes de calques imbriqués sur plus de 32 niveaux";
    // 30 groups are under the limit of 32. To give this message the reader has to get through them
    // to the flipped tile, which shows that the depth alone is accepted.
    QTest::newRow("groups as deep as a real map")
            << nested("<group>", "</group>", 30, withTile(at(2, 3), wall | 0x80000000u))
            << "ligne 2, colonne 3 : tuile retournée";
    // The added elements are never closed, so the depth has to be noticed before the end of the
    // file is reached.
    QTest::newRow("deeply nested other elements")
            << replaced("<properties>", QByteArray("<x>").repeated(20000) + "<properties>")
            << "éléments imbriqués sur plus de 40 niveaux";
    const QString afterTheMap
            = QStringLiteral("XML illisible : du contenu suit la fin de la carte");
    QTest::newRow("text after the map") << mTmx + "encore" << afterTheMap;
    // The second copy starts at its map element, which leaves out whatever the file has before it.
    QTest::newRow("two maps") << mTmx + mTmx.mid(mTmx.indexOf("<map")) << afterTheMap;
    QTest::newRow("cut short") << mTmx.left(mTmx.indexOf("</layer>"))
                               << QStringLiteral("XML illisible : le fichier s'arrête avant la "
                                                 "fin de la carte");
    // 60000 commas stay under the limit of 65536 bytes for layer data, so the first empty entry is
    // what gets refused. The 70000 blanks of the next row go over that limit.
    QTest::newRow("more commas than cells")
            << withTiles(mTmx, "<data encoding=\"csv\">" + QByteArray(60000, ',') + "</data>")
            << "calque « Cellules », case 0 : «  » n'est pas un numéro de tuile";
    QTest::newRow("layer data far longer than a level")
            << withTiles(mTmx, "<data encoding=\"csv\">" + QByteArray(70000, ' ') + "</data>")
            << "calque « Cellules » : données de plus de 65536 octets";
    // 2 << 20 makes 2,097,152 commas, and here the size of the file is reported, not that of the
    // layer data.
    QTest::newRow("file far larger than a level")
            << withTiles(mTmx, "<data encoding=\"csv\">" + QByteArray(2 << 20, ',') + "</data>")
            << "fichier trop volumineux : 2";
    // 2147483648 is one more than an int of 32 bits holds. The message has to repeat the text of
    // the attribute, not a number that wrapped round.
    QTest::newRow("width beyond an int") << replaced("width=\"32\" height=\"24\" tilewidth",
                                                     "width=\"2147483648\" height=\"24\" tilewidth")
                                         << "carte de « 2147483648 » x 24 cases";
    // 0x20 is 32, the right width, so it is the notation that is refused.
    QTest::newRow("width in hexadecimal") << replaced("width=\"32\" height=\"24\" tilewidth",
                                                      "width=\"0x20\" height=\"24\" tilewidth")
                                          << "carte de « 0x20 » x 24 cases";
    QTest::newRow("tile size with a decimal part")
            << replaced("tilewidth=\"20\" tileheight=\"20\" infinite",
                        "tilewidth=\"20.0\" tileheight=\"20\" infinite")
            << "tuiles de « 20.0 » x 20 pixels";
    QTest::newRow("first tile number beyond an int")
            << replaced("firstgid=\"1\"", "firstgid=\"2147483648\"")
            << "firstgid « 2147483648 » n'est pas un numéro de tuile";
}

void TestTiled::refusedFiles()
{
    QFETCH(QByteArray, tmx);
    QFETCH(QString, message);
    QVERIFY(writeBytes(path("refused.tmx"), tmx));
    QFile::remove(path("refused.map"));
    // The map and the level number are good in every row, so the refusal can come only from the
    // TMX file, which the message has to name.
    const ToolRun run = runTool(
            {"import-tmx", path("pack.map"), "3", path("refused.tmx"), path("refused.map")});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains(path("refused.tmx")), qPrintable(run.err));
    QVERIFY(!QFile::exists(path("refused.map")));
}

void TestTiled::exportRefusals()
{
    // A decor beyond the sheet's rows has no tile to stand for a cell.
    LevelStore store;
    store.setLevelCount(2);
    // Index 1 is niveau 2 in the message. Level 1 could be exported by itself, yet not even the
    // folder may be left behind when one level of the map cannot.
    store.setLevelDecor(1, 42);
    QVERIFY(writeBytes(path("decor42.map"), MapFile::serialize(store)));
    ToolRun run = runTool({"export-tmx", path("decor42.map"), path("nothing")});
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(QString::fromUtf8("niveau 2 : le décor 42")), qPrintable(run.err));
    QVERIFY(!QFile::exists(path("nothing")));

    // A level export that lost an argument does not export the whole map into a folder.
    for (const QString &second : {QStringLiteral("2"), path("lost.tmx")}) {
        // With two arguments export-tmx takes the second as the folder for a whole map. A level
        // number or a .tmx name in that place points to a forgotten argument and ends with 1,
        // before anything is created.
        run = runTool({"export-tmx", path("pack.map"), second});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QString::fromUtf8("il manque")), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(second));
    }

    // A code the game does not know is drawn as floor and comes back as floor: the user is told.
    store.setLevelDecor(1, 0);
    // With decor 0 set above, the level can be exported again, so the code Z is the one thing left
    // to report.
    store.setCell(1, 4, 4, 'Z');
    QVERIFY(writeBytes(path("unknown.map"), MapFile::serialize(store)));
    run = runTool({"export-tmx", path("unknown.map"), "2", path("unknown.tmx")});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains(QString::fromUtf8(
                     "niveau 2 : 1 case d'un code inconnu, dessinée et exportée comme du sol")),
             qPrintable(run.err));
}

void TestTiled::exportOverItsInputs_data()
{
    QTest::addColumn<QStringList>("arguments"); // names in a folder of the case's own
    QTest::addColumn<QString>("kept"); // the file that must not change
    QTest::newRow("OUT is IN") << QStringList{"export-tmx", "pack.map", "1", "pack.map"}
                               << "pack.map";
    QTest::newRow("OUT is a link to IN")
            << QStringList{"export-tmx", "pack.map", "1", "link.tmx"} << "pack.map";
    QTest::newRow("OUT is the sheet given")
            << QStringList{"export-tmx", "pack.map", "1", "sheet.bmp", "--tiles", "sheet.bmp"}
            << "sheet.bmp";
    // There is no --tiles here: a tiles.bmp in the working folder is picked up without being
    // named, so it counts as an input too.
    QTest::newRow("OUT is the sheet of the current folder")
            << QStringList{"export-tmx", "pack.map", "1", "tiles.bmp"} << "tiles.bmp";
    // The map bears the name of the sheet that the export would write beside out.tmx.
    QTest::newRow("the sheet beside OUT is IN")
            << QStringList{"export-tmx", "tuiles.png", "1", "out.tmx"} << "tuiles.png";
    // The world file takes its name from the map, so pack.world exported into its own folder would
    // land on itself.
    QTest::newRow("the world is IN")
            << QStringList{"export-tmx", "pack.world", "."} << "pack.world";
    QTest::newRow("render: OUT is IN")
            << QStringList{"render", "pack.map", "1", "pack.map"} << "pack.map";
    QTest::newRow("render: OUT is the sheet given")
            << QStringList{"render", "pack.map", "1", "sheet.bmp", "--tiles", "sheet.bmp"}
            << "sheet.bmp";
    QTest::newRow("render: OUT is the sheet of the current folder")
            << QStringList{"render", "pack.map", "1", "tiles.bmp"} << "tiles.bmp";
}

// An export or a render never writes over the map it reads nor the picture it draws with.
void TestTiled::exportOverItsInputs()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    // The map is stored under three names because some rows read it as tuiles.png or pack.world.
    for (const char *name : {"pack.map", "tuiles.png", "pack.world"})
        QVERIFY(writeBytes(dir.filePath(name), mMap));
    // 400 pixels are 20 tiles of 20 pixels, the size of a full sheet.
    QImage sheet(400, 400, QImage::Format_RGB32);
    sheet.fill(Qt::darkGreen);
    QVERIFY(sheet.save(dir.filePath("sheet.bmp"), "BMP"));
    QVERIFY(sheet.save(dir.filePath("tiles.bmp"), "BMP"));
    QVERIFY(QFile::link(dir.filePath("pack.map"), dir.filePath("link.tmx")));
    const QByteArray before = readBytes(dir.filePath(kept));
    // Compared again at the end, so a new file such as out.tmx cannot go unnoticed.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The second argument is the working folder, which gives the relative names and the unnamed
    // tiles.bmp their meaning.
    const ToolRun run = runTool(arguments, dir.path());
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QString::fromUtf8("l'export l'écraserait ; rien n'est écrit")),
             qPrintable(run.err));
    QCOMPARE(readBytes(dir.filePath(kept)), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
}

void TestTiled::fifoAsTileSheet()
{
    // A FIFO without a writer would block any reader that waits on it.
    const QString fifo = path("fifo.bmp");
    QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    const QStringList commands[]
            = {{"render", path("pack.map"), "1", path("fifo.png"), "--tiles", fifo},
               {"export-tmx", path("pack.map"), "1", path("fifo.tmx"), "--tiles", fifo},
               {"export-tmx", path("pack.map"), path("fifo-world"), "--tiles", fifo}};
    for (const QStringList &arguments : commands) {
        const ToolRun run = runTool(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(fifo + " : image illisible : ce n'est pas un fichier ordinaire"),
                 qPrintable(run.err));
    }
    QVERIFY(!QFileInfo::exists(path("fifo.png")) && !QFileInfo::exists(path("fifo.tmx")));

    // The sheet of the current folder is not named by the user: the built-in one stands in.
    QTemporaryDir work;
    QVERIFY(::mkfifo(QFile::encodeName(work.filePath("tiles.bmp")).constData(), 0600) == 0);
    const ToolRun run
            = runTool({"render", path("pack.map"), "1", work.filePath("out.png")}, work.path());
    // A sheet that the user named ends the run with 2 when it cannot be read; one that merely lies
    // in the working folder gives a message, and the drawing goes on.
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.contains("tiles.bmp : image illisible : ce n'est pas un fichier ordinaire"),
             qPrintable(run.err));
    QVERIFY(QFileInfo(work.filePath("out.png")).size() > 0);
}

void TestTiled::packOnAFullDiskLeavesTheOldPack()
{
    // The old pack: three blank levels.
    LevelStore store;
    store.setLevelCount(3);
    QVERIFY(writeBytes(path("full.map"), MapFile::serialize(store)));
    QCOMPARE(runTool({"export-tmx", path("full.map"), path("full")}).status, 0);
    const QDir folder(path("full"));
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // The content of each old file, read before the second export, to compare with after that
    // export has failed.
    QMap<QString, QByteArray> old;
    for (const QString &name : before)
        old.insert(name, readBytes(folder.filePath(name)));

    // The new map's levels are all written before the sheet, the largest file: under a
    // file-size limit below the sheet's size, the export fails after every level was written.
    for (int level = 0; level < 3; ++level)
        fillLevel(store, level, level == 2 ? 19 : 0);
    QVERIFY(writeBytes(path("full.map"), MapFile::serialize(store)));
    const qint64 sheet = old.value("tuiles.png").size();
    // Guards the plan of the test: a level file is under a quarter of the sheet, so a limit of
    // half the sheet lets the levels through with room to spare and stops the sheet. With a sheet
    // of 40,000 bytes, a level stays under 10,000 and the limit is 20,000.
    QVERIFY(sheet > 4 * old.value("niveau-001.tmx").size());
    const auto run = Testing::SizeLimit::run(sheet / 2, QStringLiteral(VORTALIS_MAP_TOOL),
                                             {"export-tmx", path("full.map"), path("full")});
    QVERIFY(run.normalExit);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(folder.filePath("tuiles.png") + " : fichier trop volumineux"),
             qPrintable(run.err));
    QVERIFY2(run.err.contains("rien n'est changé"), qPrintable(run.err));

    // Every old file as it was, no new one, no temporary one left.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name), before);
    // The new levels have other cells than the blank old ones, so equal bytes show that the old
    // files are in place and not merely files of the same names.
    for (const QString &name : before)
        QVERIFY2(readBytes(folder.filePath(name)) == old.value(name), qPrintable(name));
}

void TestTiled::plantedLinksAreReplaced()
{
    const QByteArray victim = "a file outside the folder\n";
    QVERIFY(writeBytes(path("victim.txt"), victim));
    QVERIFY(QDir(mDir.path()).mkpath("planted"));
    // symlink fails on a name that exists, and earlier exports into this folder left a tuiles.png.
    QFile::remove(path("tuiles.png"));
    // A relative target is resolved from the folder of the link, hence the step up here and none
    // in the next loop.
    for (const char *name : {"planted/niveau-001.tmx", "planted/tuiles.png", "planted/pack.world"})
        QVERIFY(::symlink("../victim.txt", QFile::encodeName(path(name)).constData()) == 0);
    for (const char *name : {"lone.tmx", "tuiles.png"})
        QVERIFY(::symlink("victim.txt", QFile::encodeName(path(name)).constData()) == 0);

    QCOMPARE(runTool({"export-tmx", path("pack.map"), path("planted")}).status, 0);
    QCOMPARE(readBytes(path("victim.txt")), victim);
    // isFile follows links and would accept one that leads to victim.txt, so isSymLink has to be
    // asked as well.
    for (const char *name : {"planted/niveau-001.tmx", "planted/tuiles.png", "planted/pack.world"})
        QVERIFY2(QFileInfo(path(name)).isFile() && !QFileInfo(path(name)).isSymLink(), name);
    QCOMPARE(readBytes(path("planted/niveau-003.tmx")), mTmx);

    // The single-level form writes the map and the sheet beside it.
    QCOMPARE(runTool({"export-tmx", path("pack.map"), "3", path("lone.tmx")}).status, 0);
    QCOMPARE(readBytes(path("victim.txt")), victim);
    QVERIFY(!QFileInfo(path("lone.tmx")).isSymLink() && !QFileInfo(path("tuiles.png")).isSymLink());
    QCOMPARE(readBytes(path("lone.tmx")), mTmx);
    QFile::remove(path("tuiles.png"));
}

void TestTiled::leftOverLevelsAreNamed()
{
    QCOMPARE(runTool({"export-tmx", path("pack.map"), path("shrunk")}).status, 0);
    LevelStore store;
    store.setLevelCount(2);
    QVERIFY(writeBytes(path("two.map"), MapFile::serialize(store)));
    const ToolRun run = runTool({"export-tmx", path("two.map"), path("shrunk")});
    QCOMPARE(run.status, 0);
    // 21 old levels less the two written anew leave 003 to 021. The message has to name that
    // range, and the new world file, called two.world after two.map, must list the two current
    // levels only.
    QVERIFY2(run.err.contains("niveau-003.tmx à niveau-021.tmx restent d'un export précédent"),
             qPrintable(run.err));
    const QJsonArray maps = QJsonDocument::fromJson(readBytes(path("shrunk/two.world")))
                                    .object()
                                    .value("maps")
                                    .toArray();
    QCOMPARE(maps.size(), 2);
}

QTEST_GUILESS_MAIN(TestTiled)
#include "tst_tiled.moc"
