/*
 * Carries levels between a map and Tiled: the export writes one level or the whole map as TMX
 * files with a tileset picture, and the import puts the cells and decor of one TMX file into a
 * level. Both directions work on a LevelStore loaded from the input map, and the number of
 * arguments decides which export runs. An export makes its checks first, then gathers the encoded
 * files in a FileBatch and commits them together. An import parses the whole TMX file before it
 * touches the store, then saves the map to its output path.
 */
#include "tiledcommands.h"

#include "document/catalogue.h"
#include "document/filebatch.h"
#include "document/fileops.h"
#include "document/frenchcount.h"
#include "document/levelnames.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/rulecheck.h"
#include "editing/tilesheet.h"
#include "editingcommands.h"
#include "tmxreader.h"
#include "tmxwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

namespace Vortalis::MapTool {

namespace {

// The tileset's picture: the sheet as the map page draws from it, 400 x 400, with black where
// the sheet has no whole cell, since the map page draws nothing there either.
QImage tilesetPicture(const QImage &sheet)
{
    const TileSheet tiles(sheet);
    QImage picture(TmxWriter::kSheetPixels, TmxWriter::kSheetPixels, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the black must be laid down before drawing; cells that
    // drawCell leaves alone keep it.
    picture.fill(Qt::black);
    QPainter painter(&picture);
    for (int cell = 0; cell < Catalogue::kSheetColumns * Catalogue::kSheetRows; ++cell)
        tiles.drawCell(painter, cell, TileSheet::cellRect(cell).topLeft());
    return picture;
}

// A tileset holds rows 0 to 19 only; a decor beyond them has no tiles to stand for its cells.
bool hasSheetRow(const LevelStore &store, int level)
{
    // With 20 rows, decor 19 passes and decor 20 is refused.
    const int decor = store.levelDecor(level);
    if (decor < Catalogue::kSheetRows)
        return true;
    printError(QStringLiteral("niveau %1 : le décor %2 n'a pas de rangée dans la planche de "
                              "tuiles (0 à %3) ; rien n'est écrit")
                       .arg(level + 1)
                       .arg(decor)
                       .arg(Catalogue::kSheetRows - 1));
    return false;
}

// Codes the map page draws as floor come back from Tiled as floor: say so, since the map
// file would then change.
void warnOfUnlistedCodes(const LevelStore &store, int level)
{
    int unlisted = 0;
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column) {
            const char code = store.cell(level, row, column);
            // Converts the code to its tile column and back, as an export followed by an import
            // would. A code that does not survive the round trip shares its column with another
            // one, and the difference would be lost in the TMX file.
            if (Catalogue::codeOfTileColumn(Catalogue::tileColumn(code)) != code)
                ++unlisted;
        }
    }
    if (unlisted > 0)
        printError(
                QStringLiteral("niveau %1 : %2 d'un code inconnu, %3 comme du sol")
                        .arg(QString::number(level + 1),
                             FrenchCount::of(unlisted, QStringLiteral("case"),
                                             QStringLiteral("cases")),
                             FrenchCount::agreeing(unlisted, QStringLiteral("dessinée et exportée"),
                                                   QStringLiteral("dessinées et exportées"))));
}

// One level, its outer wall repaired as the map page draws it, as a Tiled map.
QByteArray levelBytes(LevelStore &store, int level)
{
    // The repair comes first so that the warning and the written level see the same cells. It
    // changes the store in memory, which the export does not save back to the map.
    RuleCheck::repairOuterWall(store, level);
    warnOfUnlistedCodes(store, level);
    return TmxWriter::levelMap(store, level, QString::fromLatin1(TmxWriter::kSheetFileName));
}

// The tileset's picture as a PNG file; empty, with the reason given, when it cannot be made.
QByteArray sheetBytes(const QImage &sheet, const QString &path)
{
    const QByteArray bytes = encodedImage(tilesetPicture(sheet), "PNG");
    if (bytes.isEmpty())
        printError(QStringLiteral("%1 : image impossible à coder en PNG").arg(path));
    return bytes;
}

// Puts the files of an export in place together: a failure leaves the folder as it was.
bool commitFiles(FileBatch &files)
{
    if (files.commit())
        return true;
    printError(files.errorString());
    return false;
}

// Levels of an earlier, longer export stay beside the new ones: the world does not list them,
// and the user is told that they are there.
void noteLeftOverLevels(const QDir &folder, int levelCount)
{
    QStringList leftOver;
    // Looks from the number after the last level and stops at the first gap. After exporting 12
    // levels over an earlier 20, it reports 013 to 020; if 015 were missing, it would stop at 014
    // and not mention the later ones.
    for (int number = levelCount + 1; number <= kLevelCapacity; ++number) {
        const QString name = QStringLiteral("niveau-%1.tmx").arg(LevelNames::paddedNumber(number));
        if (!QFileInfo::exists(folder.filePath(name)))
            break;
        leftOver << name;
    }
    if (leftOver.isEmpty())
        return;
    // These files are only reported, not deleted, and the export still succeeds.
    printError(QStringLiteral("%1 : %2 à %3 restent d'un export précédent ; le monde ne les "
                              "nomme pas")
                       .arg(folder.path(), leftOver.constFirst(), leftOver.constLast()));
}

int exportLevel(LevelStore &store, const Invocation &invocation)
{
    const QStringList &arguments = invocation.arguments;
    int status = Success;
    // A negative index means levelIndex has already printed the reason and set the status to
    // return: Usage for a text that is no level number, Failed for a level the map lacks.
    const int level = levelIndex(store, arguments.at(0), arguments.at(1), &status);
    if (level < 0)
        return status;
    if (!hasSheetRow(store, level))
        return Failed;
    QString sheetFile;
    const QImage sheet = chooseSheet(invocation.tiles, &sheetFile);
    if (sheet.isNull())
        return Failed;
    const QString &out = arguments.at(2);
    // The sheet goes into the folder of the output, not the current one: "cartes/a.tmx" puts it in
    // "cartes".
    const QString sheetPath
            = QFileInfo(out).dir().filePath(QString::fromLatin1(TmxWriter::kSheetFileName));
    // The sheet's path is checked as well as the level's, because the user did not type it and may
    // not expect that file to be replaced. sheetFile is the picture chooseSheet took, so a sheet
    // drawn from that same file is refused.
    if (overwritesAnInput({out, sheetPath}, arguments.at(0), sheetFile))
        return Usage;
    // A device (/dev/null, a terminal) takes the level as any program's output, and has no
    // folder of its own for the sheet.
    QString reason;
    // This test has to come before the batch: the device receives the level's bytes directly, and
    // the sheet is neither encoded nor written.
    if (FileOps::targetOf(out, &reason) == FileOps::Target::CharacterDevice) {
        if (FileOps::writeFile(out, levelBytes(store, level), &reason))
            return Success;
        printError(namingOnce(out, reason));
        return Failed;
    }
    const QByteArray png = sheetBytes(sheet, sheetPath);
    if (png.isEmpty())
        return Failed;
    FileBatch files;
    // The sheet and the level go into one batch, so a level is not put in place without the
    // picture it refers to. The || skips the level when the sheet could not be added, and
    // errorString then tells of that first failure.
    if (!files.add(sheetPath, png) || !files.add(out, levelBytes(store, level))) {
        printError(files.errorString());
        return Failed;
    }
    return commitFiles(files) ? Success : Failed;
}

int exportMap(LevelStore &store, const Invocation &invocation)
{
    const QString &mapPath = invocation.arguments.at(0);
    const QDir folder(invocation.arguments.at(1));
    // Every level is checked before the folder is created or a file prepared, so one decor without
    // a row refuses the whole export.
    for (int level = 0; level < store.levelCount(); ++level) {
        if (!hasSheetRow(store, level))
            return Failed;
    }
    QString sheetFile;
    const QImage sheet = chooseSheet(invocation.tiles, &sheetFile);
    if (sheet.isNull())
        return Failed;
    QStringList names;
    for (int level = 0; level < store.levelCount(); ++level)
        names << QStringLiteral("niveau-%1.tmx").arg(LevelNames::paddedNumber(level + 1));
    // completeBaseName removes only the last extension: "fort.v2.map" gives "fort.v2.world".
    const QString world = QFileInfo(mapPath).completeBaseName() + QStringLiteral(".world");
    // This list must name the same files as the batch below: a file added there but not here would
    // escape the check against the map and the sheet.
    QStringList outputs{folder.filePath(QString::fromLatin1(TmxWriter::kSheetFileName)),
                        folder.filePath(world)};
    for (const QString &name : std::as_const(names))
        outputs << folder.filePath(name);
    if (overwritesAnInput(outputs, mapPath, sheetFile))
        return Usage;
    // Creates the folder itself and its missing parents, and succeeds if it already exists. It
    // comes after the checks, so an export they refuse leaves no new folder behind.
    if (!folder.mkpath(QStringLiteral("."))) {
        printError(QStringLiteral("%1 : dossier impossible à créer").arg(folder.path()));
        return Failed;
    }
    const QString sheetPath = folder.filePath(QString::fromLatin1(TmxWriter::kSheetFileName));
    const QByteArray png = sheetBytes(sheet, sheetPath);
    if (png.isEmpty())
        return Failed;
    FileBatch files;
    bool written = true;
    // The flag is part of the loop's condition: the first file that cannot be added stops the
    // loop, and the tests after it then skip the sheet and the world.
    for (int level = 0; written && level < store.levelCount(); ++level)
        written = files.add(folder.filePath(names.at(level)), levelBytes(store, level));
    // The world gets bare file names rather than paths, as it lies in the same folder as the
    // levels.
    if (!written || !files.add(sheetPath, png)
        || !files.add(folder.filePath(world), TmxWriter::world(names))) {
        printError(files.errorString() + QStringLiteral(" ; rien n'est changé dans le dossier"));
        return Failed;
    }
    if (!commitFiles(files))
        return Failed;
    // Done only after the commit, since the note speaks of files beside an export that is in
    // place.
    noteLeftOverLevels(folder, store.levelCount());
    return Success;
}

} // namespace

// Two or three arguments are allowed, and their number alone chooses the form: three export one
// level, two export the whole map to a folder.
const Command kExportTmxCommand
        = {"export-tmx",
           "IN NIVEAU OUT.tmx [--tiles FICHIER] | IN DOSSIER [--tiles FICHIER]",
           "Écrit le niveau NIVEAU de la carte IN comme une carte Tiled (TMX) : 32 x 24 tuiles de\n"
           "20 x 20 pixels, un calque « Cellules » en CSV, les propriétés decor et niveau, et la\n"
           "planche de tuiles (celle de --tiles, sinon « tiles.bmp » du répertoire courant, sinon\n"
           "la planche installée, sinon les tuiles intégrées) en « tuiles.png » à côté. Le mur "
           "d'enceinte est réparé comme la\n"
           "page de la carte le dessine.\n"
           "Avec un DOSSIER : tous les niveaux en DOSSIER/niveau-NNN.tmx, la planche une fois et\n"
           "un monde Tiled DOSSIER/<nom de la carte>.world qui les range par rangées de 10.",
           2,
           3,
           TilesOption,
           runExportTmx};

const Command kImportTmxCommand = {
        "import-tmx",
        "IN NIVEAU CARTE.tmx OUT",
        "Écrit dans OUT la carte IN dont le niveau NIVEAU reçoit les cases et le décor de la\n"
        "carte Tiled CARTE.tmx (son scénario reste). Le code d'une case est celui de la colonne\n"
        "de sa tuile ; le décor vient de la propriété decor, sinon de la rangée des tuiles.\n"
        "Calque lu : « Cellules », ou le seul calque de tuiles ; données CSV ou base64 (non\n"
        "compressées, zlib ou gzip). Une carte d'une autre taille, une tuile retournée, vide,\n"
        "hors de la planche ou d'un autre décor est refusée (la place est donnée, lignes et\n"
        "colonnes comptées depuis 0 comme dans Tiled) et rien n'est écrit.",
        4,
        4,
        NoOption,
        runImportTmx};

int runExportTmx(const Invocation &invocation)
{
    // "IN 3" and "IN OUT.tmx" are a level export that lost an argument, not a folder to fill
    // with the whole map; a folder of such a name can still be given as "./3".
    const QString &second = invocation.arguments.at(1);
    // Compared with NotANumber rather than Number so that digits too large for a level are also
    // taken for a level number and not for a folder. "./3" contains other characters, so it passes
    // as a folder.
    const bool isNumber = parseLevelNumber(second).kind != LevelNumber::NotANumber;
    // With two arguments, "3" is told that OUT.tmx is missing and "a.TMX" that the level is; the
    // extension is matched in either case.
    if (invocation.arguments.size() == 2
        && (isNumber || second.endsWith(QLatin1String(".tmx"), Qt::CaseInsensitive))) {
        printError(
                QStringLiteral("« %1 » : il manque %2 (usage : vortalis-map export-tmx IN "
                               "NIVEAU OUT.tmx, ou IN DOSSIER)")
                        .arg(second,
                             isNumber ? QStringLiteral("OUT.tmx") : QStringLiteral("le NIVEAU")));
        return Usage;
    }
    LevelStore store;
    if (!loadMap(store, invocation.arguments.at(0)))
        return Failed;
    return invocation.arguments.size() == 3 ? exportLevel(store, invocation)
                                            : exportMap(store, invocation);
}

int runImportTmx(const Invocation &invocation)
{
    const QStringList &arguments = invocation.arguments;
    LevelStore store;
    int status = Success;
    // The level must already exist in IN: the import replaces a level and does not add one.
    // Checking it here spares reading the TMX file when the number is wrong.
    const int level = loadLevel(store, arguments.at(0), arguments.at(1), &status);
    if (level < 0)
        return status;

    const QString &tmxPath = arguments.at(2);
    QByteArray xml;
    QString error;
    // The last argument bounds the size of the file that is accepted.
    if (!FileOps::readFile(tmxPath, &xml, &error, FileOps::kLargestTiledMap)) {
        printError(QStringLiteral("%1 : %2").arg(tmxPath, error));
        return Failed;
    }
    TmxReader::Level read;
    QStringList warnings;
    // The result goes into a separate Level, so a refused TMX file leaves the store as it was
    // loaded.
    if (!TmxReader::read(xml, &read, &error, &warnings)) {
        printError(QStringLiteral("%1 : %2 ; rien n'est écrit").arg(tmxPath, error));
        return Failed;
    }
    // Warnings do not stop the import; they are printed with the file's name and the level is
    // still used.
    for (const QString &warning : warnings)
        printError(QStringLiteral("%1 : %2").arg(tmxPath, warning));
    // Each row of the level is replaced, along with the decor below; nothing else of the level is
    // set here, so its other data stay as they were in IN.
    for (int row = 0; row < kRowCount; ++row)
        store.setMapRow(level, row, read.rows[size_t(row)]);
    store.setLevelDecor(level, read.decor);

    // The whole map is saved, with the other levels as they were loaded. IN has been read
    // completely by now, and this is the import's only write.
    if (!MapFile::Enregistre(store, arguments.at(3), &error)) {
        printError(QStringLiteral("%1 : %2").arg(arguments.at(3), error));
        return Failed;
    }
    return Success;
}

} // namespace Vortalis::MapTool
