/*
 * Implements the two commands that read a whole map file without drawing or judging it: one loads
 * a map and saves it again, the other prints a summary. Both start by loading the map into a local
 * LevelStore and stop with Failed when that does not work. The summary has two forms, fed by the
 * same store queries and LevelCounts: levelDetail builds one JSON object per level, while
 * decorText and countsText build the pieces of one text line per level. Level indexes count from 0
 * in the store and from 1 in whatever is printed.
 */
#include "documentcommands.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/levelcounts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Vortalis::MapTool {

namespace {

// A decor number the catalogue has no name for gives a null name; the number is then shown in its
// place, so the text line is never left without a decor.
QString decorText(int decor)
{
    const char *name = Catalogue::decorName(decor);
    return name ? QString::fromUtf8(name) : QStringLiteral("décor inconnu %1").arg(decor);
}

// QJsonObject keeps its keys sorted, so the order of the items here does not decide the order in
// the output.
QJsonObject countsObject(const LevelCounts &counts)
{
    QJsonObject object;
    for (int item = 0; item < LevelCounts::kItemCount; ++item)
        object.insert(LevelCounts::jsonKey(LevelCounts::Item(item)),
                      counts.value(LevelCounts::Item(item)));
    return object;
}

// ", ennemis: 48/50, ..., téléporteur A: 2, boules de feu: 0": the counts as the level page
// shows them, in the style of the rest of the line.
QString countsText(const LevelCounts &counts)
{
    QString text;
    // Each piece begins with a comma because the result is appended directly to the line runInfo
    // has already filled.
    for (int item = 0; item < LevelCounts::kItemCount; ++item) {
        const auto which = LevelCounts::Item(item);
        QString label = LevelCounts::label(which);
        // Needs a label that is not empty, since its first character is accessed directly.
        label[0] = label[0].toLower();
        text += QStringLiteral(", %1: %2").arg(label).arg(counts.value(which));
        // A negative limit means the item has none, and only the bare count is shown; a limit of 0
        // would still be printed as "/0".
        if (LevelCounts::limit(which) >= 0)
            text += QStringLiteral("/%1").arg(LevelCounts::limit(which));
    }
    return text;
}

// Takes the index from 0 and reports it plus 1. An unknown decor keeps its number and gets a JSON
// null as name, where the text form writes a replacement phrase. The keys are also spelled out in
// the help of kInfoCommand, so the two have to change together.
QJsonObject levelDetail(const LevelStore &store, int level)
{
    const char *name = Catalogue::decorName(store.levelDecor(level));
    return QJsonObject{
            {QStringLiteral("level"), level + 1},
            {QStringLiteral("decor"), int(store.levelDecor(level))},
            {QStringLiteral("decor_name"),
             name ? QJsonValue(QString::fromUtf8(name)) : QJsonValue(QJsonValue::Null)},
            {QStringLiteral("scenario"), store.levelScenar(level) != 0},
            {QStringLiteral("scenario_lines"), store.nonEmptyScenarLineCount(level)},
            {QStringLiteral("counts"), countsObject(LevelCounts::ofLevel(store, level))},
    };
}

} // namespace

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file. The two numbers match the IN and OUT that
// runConvert reads by position without checking the size.
const Command kConvertCommand
        = {"convert",
           "IN OUT",
           "Lit la carte IN comme la commande Ouvrir et l'écrit dans OUT comme Enregistrer,\n"
           "octet pour octet ; une carte de l'ancien format sort au format actuel.",
           2,
           2,
           NoOption,
           runConvert};

const Command kInfoCommand = {
        "info",
        "IN [--json]",
        "Affiche le nombre de niveaux de la carte IN, puis une ligne par niveau : son numéro,\n"
        "son décor, s'il a un scénario, combien de lignes de scénario il contient et ce qu'il\n"
        "compte de ce que le jeu limite (ennemis, points de vision, pièges, mines, bonus, points\n"
        "des téléporteurs A et B, boules de feu), comptés comme la vérification des règles les\n"
        "compte : après la réparation du mur extérieur, sur une copie.\n"
        "--json : {\"file\": IN, \"levels\": nombre de niveaux, \"levels_detail\": [{\"level\":\n"
        "numéro, \"decor\": numéro du décor, \"decor_name\": son nom ou null, \"scenario\":\n"
        "true ou false, \"scenario_lines\": lignes de scénario non vides, \"counts\":\n"
        "{\"enemies\", \"vision_points\", \"traps\", \"mines\", \"bonus\", \"teleporter_a\",\n"
        "\"teleporter_b\", \"fireballs\"}}]}.",
        1,
        1,
        JsonOption,
        runInfo};

int runConvert(const Invocation &invocation)
{
    const QStringList &arguments = invocation.arguments;
    LevelStore store;
    if (!loadMap(store, arguments.at(0)))
        return Failed;
    QString error;
    // Enregistre fills error when it returns false, and that reason is printed with the output
    // path.
    if (!MapFile::Enregistre(store, arguments.at(1), &error)) {
        printError(namingOnce(arguments.at(1), error));
        return Failed;
    }
    return Success;
}

int runInfo(const Invocation &invocation)
{
    const QString &path = invocation.arguments.at(0);
    LevelStore store;
    if (!loadMap(store, path))
        return Failed;
    const int count = store.levelCount();
    // The JSON form returns from inside this block, so the two forms are never mixed in the
    // output.
    if (invocation.json) {
        QJsonArray details;
        for (int level = 0; level < count; ++level)
            details.append(levelDetail(store, level));
        const QJsonObject report{{QStringLiteral("file"), path},
                                 {QStringLiteral("levels"), count},
                                 {QStringLiteral("levels_detail"), details}};
        // Indented JSON ends with a newline, which trimmed() takes off before printing.
        printOut(
                QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented)).trimmed());
        return Success;
    }
    printOut(QStringLiteral("niveaux: %1").arg(count));
    for (int level = 0; level < count; ++level) {
        // The counts are joined on after the last arg() call, so their text is not searched for
        // placeholders. Index 0 gives a line starting with "niveau 1:".
        printOut(QStringLiteral("niveau %1: %2, scénario: %3, lignes: %4")
                         .arg(level + 1)
                         .arg(decorText(store.levelDecor(level)))
                         .arg(store.levelScenar(level) ? QStringLiteral("oui")
                                                       : QStringLiteral("non"))
                         .arg(store.nonEmptyScenarLineCount(level))
                 + countsText(LevelCounts::ofLevel(store, level)));
    }
    return Success;
}

} // namespace Vortalis::MapTool
