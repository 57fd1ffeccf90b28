#include "documentcommands.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"

namespace Vortalis::MapTool {

namespace {

QString decorText(int decor)
{
    const char *name = Catalogue::decorName(decor);
    return name ? QString::fromUtf8(name) : QStringLiteral("décor inconnu %1").arg(decor);
}

} // namespace

const Command kConvertCommand
        = {"convert", "IN OUT",
           "Lit la carte IN comme la commande Ouvrir et l'écrit dans OUT comme Enregistrer,\n"
           "octet pour octet ; une carte de l'ancien format sort au format actuel.",
           2, runConvert};

const Command kInfoCommand
        = {"info", "IN",
           "Affiche le nombre de niveaux de la carte IN, puis une ligne par niveau : son numéro,\n"
           "son décor, s'il a un scénario et combien de lignes de scénario il contient.",
           1, runInfo};

int runConvert(const QStringList &arguments)
{
    LevelStore store;
    if (!loadMap(store, arguments.at(0)))
        return Failed;
    QString error;
    if (!MapFile::Enregistre(store, arguments.at(1), &error)) {
        printError(namingOnce(arguments.at(1), error));
        return Failed;
    }
    return Success;
}

int runInfo(const QStringList &arguments)
{
    LevelStore store;
    if (!loadMap(store, arguments.at(0)))
        return Failed;
    const int count = store.levelCount();
    printOut(QStringLiteral("niveaux: %1").arg(count));
    for (int level = 0; level < count; ++level) {
        printOut(QStringLiteral("niveau %1: %2, scénario: %3, lignes: %4")
                         .arg(level + 1)
                         .arg(decorText(store.levelDecor(level)))
                         .arg(store.levelScenar(level) ? QStringLiteral("oui")
                                                       : QStringLiteral("non"))
                         .arg(store.nonEmptyScenarLineCount(level)));
    }
    return Success;
}

} // namespace Vortalis::MapTool
