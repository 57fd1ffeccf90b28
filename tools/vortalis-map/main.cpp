#include "document/fileops.h"
#include "documentcommands.h"
#include "editingcommands.h"
#include "maptool.h"

#include <QString>
#include <QStringList>

#include <cstdio>

using namespace Vortalis::MapTool;

namespace {

// Every command of the tool; a new command is one more line here.
const Command *const kCommands[] = {
        &kConvertCommand,
        &kInfoCommand,
        &kCheckCommand,
        &kRenderCommand,
        &kTilesCommand,
};

void printHelp()
{
    printOut(QStringLiteral("Usage : vortalis-map COMMANDE ARGUMENTS...\n"
                            "Outil des cartes Vortalis (fichiers .map).\n\n"
                            "Commandes :"));
    for (const Command *command : kCommands) {
        printOut(QStringLiteral("  %1 %2").arg(QString::fromUtf8(command->name),
                                               QString::fromUtf8(command->arguments)));
        for (const QString &line : QString::fromUtf8(command->help).split('\n'))
            printOut(QStringLiteral("      ") + line);
    }
    printOut(QStringLiteral("\n  --help\n      Affiche cette aide.\n\n"
                            "Code de sortie : 0 en cas de succès, 1 si les arguments sont faux,\n"
                            "2 si un fichier est refusé ou ne peut être lu ou écrit (le message\n"
                            "va sur la sortie d'erreur)."));
}

} // namespace

int main(int argc, char *argv[])
{
    Vortalis::FileOps::ignoreFileSizeSignal();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    if (arguments.isEmpty()) {
        printHelp();
        return Usage;
    }
    const QString name = arguments.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help")) {
        printHelp();
        return Success;
    }
    for (const Command *command : kCommands) {
        if (name != QLatin1String(command->name))
            continue;
        if (arguments.size() == 1 && arguments.front() == QLatin1String("--help")) {
            printOut(QStringLiteral("Usage : vortalis-map %1 %2")
                             .arg(QString::fromUtf8(command->name),
                                  QString::fromUtf8(command->arguments)));
            printOut(QString::fromUtf8(command->help));
            return Success;
        }
        const int most = command->maxArgumentCount < 0 ? command->argumentCount
                                                       : command->maxArgumentCount;
        if (arguments.size() < command->argumentCount || arguments.size() > most) {
            printError(QStringLiteral("%1 attend %2 (voir vortalis-map --help)")
                               .arg(QString::fromUtf8(command->name),
                                    QString::fromUtf8(command->arguments)));
            return Usage;
        }
        return command->run(arguments);
    }
    printError(QStringLiteral("commande inconnue « %1 » (voir vortalis-map --help)").arg(name));
    return Usage;
}
