/*
 * Judges levels, draws one as a picture and exports the built-in tile sheet. Checking collects
 * LevelFindings for each level of each readable map and prints them as text on the way, or as one
 * JSON array at the end. Drawing goes through a fixed sequence: load the level, make a GUI
 * application, choose the sheet, refuse a dangerous output path, repair the wall, render, write.
 * The pictures of both image commands pass through writeImage, which encodes in memory before it
 * writes. No command here saves a map, so repairs stay in memory.
 */
#include "editingcommands.h"

#include "document/levelnames.h"
#include "document/levelstore.h"
#include "editing/levelfindings.h"
#include "editing/levelrenderer.h"
#include "editing/rulecheck.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetchoice.h"
#include "editing/tilesheetgenerator.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

namespace Vortalis::MapTool {

namespace {

// The letters of the picture need fonts, and so a GUI application; a command-line tool has
// no use for a display, so it draws off screen unless told otherwise.
std::unique_ptr<QGuiApplication> guiApplication()
{
    // Qt allows a single application object per process. When one exists already it is kept, and
    // the null result simply means the caller owns nothing.
    if (QCoreApplication::instance())
        return nullptr;
    // Only an unset or empty variable is filled in, so a platform chosen in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to argc and argv for its whole life, which outlasts this
    // call; hence the static storage.
    static int argc = 1;
    static char name[] = "vortalis-map";
    static char *argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace

QByteArray encodedImage(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed save may leave the start of a file in bytes, so an empty array is returned instead
    // of that fragment.
    return image.save(&buffer, format) ? bytes : QByteArray();
}

// The -1 leaves the number of maps open, as "IN..." announces. The exit codes and JSON keys
// described here are produced by runCheck, levelJson and findingsJson, and must be kept in step
// with them.
const Command kCheckCommand = {
        "check",
        "IN... [--json] [--warnings]",
        "Vérifie chaque niveau des cartes IN comme la page de la carte après la réparation du\n"
        "mur d'enceinte (sur une copie : les fichiers ne changent pas). Pour chaque niveau en\n"
        "défaut : son nom (« Niveau 003 », précédé du nom du fichier et de « : » quand il y a\n"
        "plusieurs cartes), ses problèmes un par ligne et une ligne vide. Chaque carte est lue\n"
        "même si une autre est refusée.\n"
        "--warnings : aussi les avertissements de l'éditeur (sortie hors d'atteinte, objets\n"
        "enfermés, porte sans clé, clé sans porte), chacun après les problèmes, précédé de\n"
        "« avertissement : ».\n"
        "--json : un seul tableau, une ligne par niveau qui a un problème ou un avertissement :\n"
        "{\"file\": carte, \"level\": numéro, \"problems\": [{\"message\": texte, \"cells\":\n"
        "[[ligne, colonne], ...]}], \"warnings\": [même forme]}, lignes et colonnes comptées\n"
        "depuis 0.\n"
        "Code de sortie : 2 si une carte est refusée ou illisible, sinon 1 si un niveau a un\n"
        "problème, sinon 0 ; les avertissements n'y changent rien.",
        1,
        -1,
        JsonOption | WarningsOption,
        runCheck};

const Command kRenderCommand
        = {"render",
           "IN NIVEAU OUT.png [--tiles FICHIER]",
           "Dessine le niveau numéro NIVEAU de la carte IN dans une image PNG de 640 x 480 comme\n"
           "la page de la carte juste après son dessin, avec les tuiles de FICHIER, sinon celles\n"
           "de « tiles.bmp » du répertoire courant, sinon la planche installée\n"
           "(share/vortalis/tiles.bmp), sinon les tuiles intégrées.",
           3,
           3,
           TilesOption,
           runRender};

const Command kTilesCommand
        = {"tiles", "OUT.bmp", "Écrit la planche de tuiles intégrée dans OUT.bmp (bitmap Windows).",
           1,       1,         NoOption,
           runTiles};

QImage chooseSheet(const QString &tiles, QString *file)
{
    const TileSheetChoice choice = TileSheetChoice::choose(tiles);
    // Set before the image is tested, so the caller receives the name even when the result is
    // null.
    if (file)
        *file = choice.file();
    if (choice.image().isNull()) {
        printError(
                QStringLiteral("%1 : image illisible : %2").arg(tiles, choice.unreadableReason()));
        return QImage();
    }
    // There is a sheet here, but a file tried before it could not be read. This is only a warning:
    // the fallback is named and the drawing goes on.
    if (!choice.unreadableFile().isEmpty())
        printError(QStringLiteral("%1 : image illisible : %2 ; tuiles %3 utilisées")
                           .arg(choice.unreadableFile(), choice.unreadableReason(),
                                choice.isBuiltIn() ? QStringLiteral("intégrées")
                                                   : QStringLiteral("installées")));
    return choice.image();
}

bool writeImage(const QString &path, const QImage &image, const char *format)
{
    // Encoding comes first, so a picture that cannot be encoded never touches the file at path.
    const QByteArray bytes = encodedImage(image, format);
    if (bytes.isEmpty()) {
        printError(QStringLiteral("%1 : image impossible à coder en %2")
                           .arg(path, QString::fromLatin1(format)));
        return false;
    }
    return writeOutput(path, bytes);
}

namespace {

// JSON is written by hand here so that each level takes one line, its keys in the order a
// reader wants them (the message before its cells), which QJsonObject would sort away.
QString jsonString(const QString &text)
{
    // Borrows Qt's escaping by wrapping the text in a one-element array and cutting off the
    // brackets: abc becomes ["abc"], 7 bytes, and the 5 bytes from index 1 are "abc" with its
    // quotes.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Cells at row 2, column 5 and row 3, column 7 give "cells": [[2, 5], [3, 7]]. An empty vector
// gives [].
QString findingsJson(const std::vector<Finding> &findings)
{
    QStringList list;
    for (const Finding &finding : findings) {
        QStringList cells;
        for (const LevelCell &cell : finding.cells)
            cells << QStringLiteral("[%1, %2]").arg(cell.row).arg(cell.column);
        list << QStringLiteral("{\"message\": %1, \"cells\": [%2]}")
                        .arg(jsonString(finding.message()), cells.join(QStringLiteral(", ")));
    }
    return QLatin1Char('[') + list.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString levelJson(const QString &file, int number, const LevelFindings &findings)
{
    // One arg() call with several strings replaces the markers in a single pass, so a file name
    // containing "%2" stays intact; chained calls would substitute inside it. That overload takes
    // strings only, hence QString::number.
    return QStringLiteral("{\"file\": %1, \"level\": %2, \"problems\": %3, \"warnings\": %4}")
            .arg(jsonString(file), QString::number(number), findingsJson(findings.problems),
                 findingsJson(findings.warnings));
}

} // namespace

int runCheck(const Invocation &invocation)
{
    const QStringList &files = invocation.arguments;
    const bool named = files.size() > 1;
    QStringList report; // JSON, a level each
    bool anyRejected = false;
    bool anyProblem = false;
    for (const QString &file : files) {
        LevelStore store;
        if (!loadMap(store, file)) {
            anyRejected = true;
            // A refused map is remembered for the exit code, and the remaining ones are still
            // checked.
            continue;
        }
        for (int level = 0; level < store.levelCount(); ++level) {
            const LevelFindings findings = LevelFindings::ofLevel(store, level);
            // Recorded before any level is skipped or printed, so both output forms lead to the
            // same exit code. Warnings have no part in it.
            anyProblem = anyProblem || !findings.problems.empty();
            if (invocation.json) {
                // The JSON form carries warnings whether or not --warnings was given; the option
                // affects the text form only.
                if (findings.isEmpty())
                    continue;
                report << levelJson(file, level + 1, findings);
                continue;
            }
            // Without the option this list is empty, so a level that has nothing but warnings is
            // passed over below.
            const QStringList warnings
                    = invocation.warnings ? findings.warningMessages() : QStringList();
            if (findings.problems.empty() && warnings.isEmpty())
                continue;
            const QString heading = LevelNames::levelText(level + 1);
            printOut(named ? file + QStringLiteral(": ") + heading : heading);
            for (const QString &message : findings.problemMessages())
                printOut(message);
            for (const QString &warning : warnings)
                printOut(QStringLiteral("avertissement : ") + warning);
            printOut(QString());
        }
    }
    // Printed once after the last map, so several files still make one valid array. It is printed
    // even if some map was refused, and is [] when there is nothing to report.
    if (invocation.json) {
        printOut(report.isEmpty() ? QStringLiteral("[]")
                                  : QStringLiteral("[\n    ")
                                 + report.join(QStringLiteral(",\n    ")) + QStringLiteral("\n]"));
    }
    // A refused map outranks any problem found in the others.
    if (anyRejected)
        return Failed;
    return anyProblem ? 1 : Success;
}

int runRender(const Invocation &invocation)
{
    const QStringList &arguments = invocation.arguments;
    LevelStore store;
    int status = Success;
    const int level = loadLevel(store, arguments.at(0), arguments.at(1), &status);
    if (level < 0)
        return status;

    // Has to exist before anything is drawn and live until the picture is written, so it is held
    // in a local although nothing reads it. It is declared before the images and therefore
    // destroyed after them.
    const auto app = guiApplication();
    QString sheetFile;
    const QImage sheet = chooseSheet(invocation.tiles, &sheetFile);
    if (sheet.isNull())
        return Failed;
    // Can only be tested once the sheet is chosen, because the output must spare the sheet file as
    // well as the map.
    if (overwritesAnInput({arguments.at(2)}, arguments.at(0), sheetFile))
        return Usage;
    // Changes the store in memory before it is drawn; the map file keeps its wall as it was.
    RuleCheck::repairOuterWall(store, level);
    const QImage picture = LevelRenderer::render(TileSheet(sheet), store, level);
    return writeImage(arguments.at(2), picture, "PNG") ? Success : Failed;
}

int runTiles(const Invocation &invocation)
{
    const QString &path = invocation.arguments.at(0);
    // Takes the sheet directly from the generator and not through chooseSheet, so a tiles.bmp in
    // the current folder has no influence.
    return writeImage(path, TileSheetGenerator::generate(), "BMP") ? Success : Failed;
}

} // namespace Vortalis::MapTool
