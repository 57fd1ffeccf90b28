#include "editingcommands.h"

#include "document/levelnames.h"
#include "document/levelstore.h"
#include "editing/levelrenderer.h"
#include "editing/rulecheck.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetchoice.h"
#include "editing/tilesheetgenerator.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace Vortalis::MapTool {

namespace {

// The letters of the picture need fonts, and so a GUI application; a command-line tool has
// no use for a display, so it draws off screen unless told otherwise.
std::unique_ptr<QGuiApplication> guiApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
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
    return image.save(&buffer, format) ? bytes : QByteArray();
}

const Command kCheckCommand
        = {"check",
           "IN... [--json]",
           "Vérifie chaque niveau des cartes IN comme la page de la carte après la réparation du\n"
           "mur d'enceinte (sur une copie : les fichiers ne changent pas). Pour chaque niveau en\n"
           "défaut : son nom (« Niveau 003 », précédé du nom du fichier et de « : » quand il y a\n"
           "plusieurs cartes), ses problèmes un par ligne et une ligne vide. Chaque carte est lue\n"
           "même si une autre est refusée.\n"
           "--json : un seul tableau [{\"file\": carte, \"level\": numéro, \"problems\": "
           "[messages]}].\n"
           "Code de sortie : 2 si une carte est refusée ou illisible, sinon 1 si un niveau a un\n"
           "problème, sinon 0.",
           1,
           -1,
           JsonOption,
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
    if (file)
        *file = choice.file();
    if (choice.image().isNull()) {
        printError(
                QStringLiteral("%1 : image illisible : %2").arg(tiles, choice.unreadableReason()));
        return QImage();
    }
    if (!choice.unreadableFile().isEmpty())
        printError(QStringLiteral("%1 : image illisible : %2 ; tuiles %3 utilisées")
                           .arg(choice.unreadableFile(), choice.unreadableReason(),
                                choice.isBuiltIn() ? QStringLiteral("intégrées")
                                                   : QStringLiteral("installées")));
    return choice.image();
}

bool writeImage(const QString &path, const QImage &image, const char *format)
{
    const QByteArray bytes = encodedImage(image, format);
    if (bytes.isEmpty()) {
        printError(QStringLiteral("%1 : image impossible à coder en %2")
                           .arg(path, QString::fromLatin1(format)));
        return false;
    }
    return writeOutput(path, bytes);
}

int runCheck(const Invocation &invocation)
{
    const QStringList &files = invocation.arguments;
    const bool named = files.size() > 1;
    QJsonArray report;
    bool anyRejected = false;
    bool anyProblem = false;
    for (const QString &file : files) {
        LevelStore store;
        if (!loadMap(store, file)) {
            anyRejected = true;
            continue;
        }
        for (int level = 0; level < store.levelCount(); ++level) {
            const QStringList problems = RuleCheck::levelProblems(store, level);
            if (problems.isEmpty())
                continue;
            anyProblem = true;
            if (invocation.json) {
                report.append(QJsonObject{
                        {QStringLiteral("file"), file},
                        {QStringLiteral("level"), level + 1},
                        {QStringLiteral("problems"), QJsonArray::fromStringList(problems)}});
                continue;
            }
            const QString heading = LevelNames::levelText(level + 1);
            printOut(named ? file + QStringLiteral(": ") + heading : heading);
            for (const QString &message : problems)
                printOut(message);
            printOut(QString());
        }
    }
    if (invocation.json) {
        const auto format = report.isEmpty() ? QJsonDocument::Compact : QJsonDocument::Indented;
        printOut(QString::fromUtf8(QJsonDocument(report).toJson(format)).trimmed());
    }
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

    const auto app = guiApplication();
    const QImage sheet = chooseSheet(invocation.tiles);
    if (sheet.isNull())
        return Failed;
    RuleCheck::repairOuterWall(store, level);
    const QImage picture = LevelRenderer::render(TileSheet(sheet), store, level);
    return writeImage(arguments.at(2), picture, "PNG") ? Success : Failed;
}

int runTiles(const Invocation &invocation)
{
    const QString &path = invocation.arguments.at(0);
    return writeImage(path, TileSheetGenerator::generate(), "BMP") ? Success : Failed;
}

} // namespace Vortalis::MapTool
