#include "editingcommands.h"

#include "document/levelstore.h"
#include "editing/levelrenderer.h"
#include "editing/rulecheck.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace Vortalis::MapTool {

namespace {

QString levelNodeText(int number)
{
    return QStringLiteral("Niveau %1").arg(number, 3, 10, QLatin1Char('0'));
}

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

const Command kCheckCommand
        = {"check",
           "IN [--json]",
           "Vérifie chaque niveau de la carte IN comme la page de la carte après la réparation du\n"
           "mur d'enceinte (sur une copie : le fichier ne change pas). Pour chaque niveau en\n"
           "défaut : son nom (« Niveau 003 »), ses problèmes un par ligne et une ligne vide.\n"
           "--json : un tableau [{\"level\": numéro, \"problems\": [messages]}].\n"
           "Code de sortie : 0 sans problème, 1 si un niveau en a, 2 si la carte est refusée.",
           1,
           runCheck,
           2};

const Command kRenderCommand
        = {"render",
           "IN NIVEAU OUT.png [--tiles FICHIER]",
           "Dessine le niveau numéro NIVEAU de la carte IN dans une image PNG de 640 x 480 comme\n"
           "la page de la carte juste après son dessin, avec les tuiles de FICHIER, sinon celles\n"
           "de « tiles.bmp » du répertoire courant, sinon les tuiles intégrées.",
           3,
           runRender,
           5};

const Command kTilesCommand
        = {"tiles", "OUT.bmp", "Écrit la planche de tuiles intégrée dans OUT.bmp (bitmap Windows).",
           1, runTiles};

int runCheck(const QStringList &arguments)
{
    bool json = false;
    if (arguments.size() == 2) {
        if (arguments.at(1) != QLatin1String("--json")) {
            printError(QStringLiteral("option inconnue « %1 »").arg(arguments.at(1)));
            return Usage;
        }
        json = true;
    }
    LevelStore store;
    if (!loadMap(store, arguments.at(0)))
        return Failed;

    QJsonArray report;
    bool anyProblem = false;
    for (int level = 0; level < store.levelCount(); ++level) {
        const QStringList problems = RuleCheck::levelProblems(store, level);
        if (problems.isEmpty())
            continue;
        anyProblem = true;
        if (json) {
            report.append(QJsonObject{
                    {QStringLiteral("level"), level + 1},
                    {QStringLiteral("problems"), QJsonArray::fromStringList(problems)}});
            continue;
        }
        printOut(levelNodeText(level + 1));
        for (const QString &message : problems)
            printOut(message);
        printOut(QString());
    }
    if (json) {
        const auto format = report.isEmpty() ? QJsonDocument::Compact : QJsonDocument::Indented;
        printOut(QString::fromUtf8(QJsonDocument(report).toJson(format)).trimmed());
    }
    return anyProblem ? 1 : Success;
}

int runRender(const QStringList &arguments)
{
    QStringList positional;
    QString tilesPath;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--tiles") && i + 1 < arguments.size()) {
            tilesPath = arguments.at(++i);
            continue;
        }
        positional << arguments.at(i);
    }
    if (positional.size() != 3) {
        printError(QStringLiteral("render attend IN NIVEAU OUT.png [--tiles FICHIER]"));
        return Usage;
    }
    bool isNumber = false;
    const int number = positional.at(1).toInt(&isNumber);
    if (!isNumber) {
        printError(QStringLiteral("« %1 » n'est pas un numéro de niveau").arg(positional.at(1)));
        return Usage;
    }

    LevelStore store;
    if (!loadMap(store, positional.at(0)))
        return Failed;
    if (number < 1 || number > store.levelCount()) {
        printError(QStringLiteral("%1 : pas de niveau %2 (la carte en a %3)")
                           .arg(positional.at(0))
                           .arg(number)
                           .arg(store.levelCount()));
        return Failed;
    }

    const auto app = guiApplication();
    QImage sheet;
    if (!tilesPath.isEmpty()) {
        sheet = QImage(tilesPath);
        if (sheet.isNull()) {
            printError(QStringLiteral("%1 : image illisible").arg(tilesPath));
            return Failed;
        }
    } else if (QFileInfo::exists(QStringLiteral("tiles.bmp"))) {
        sheet = QImage(QStringLiteral("tiles.bmp"));
        if (sheet.isNull())
            printError(QStringLiteral("tiles.bmp : image illisible, tuiles intégrées utilisées"));
    }
    if (sheet.isNull())
        sheet = TileSheetGenerator::generate();

    const int level = number - 1;
    RuleCheck::repairOuterWall(store, level);
    const QImage picture = LevelRenderer::render(TileSheet(sheet), store, level);
    if (!picture.save(positional.at(2), "PNG")) {
        printError(QStringLiteral("%1 : écriture impossible").arg(positional.at(2)));
        return Failed;
    }
    return Success;
}

int runTiles(const QStringList &arguments)
{
    if (!TileSheetGenerator::generate().save(arguments.at(0), "BMP")) {
        printError(QStringLiteral("%1 : écriture impossible").arg(arguments.at(0)));
        return Failed;
    }
    return Success;
}

} // namespace Vortalis::MapTool
