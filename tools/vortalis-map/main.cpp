#include "document/catalogue.h"
#include "document/fileops.h"
#include "document/outofmemory.h"
#include "document/systemerror.h"
#include "documentcommands.h"
#include "editingcommands.h"
#include "levelcommands.h"
#include "maptool.h"
#include "tiledcommands.h"
#include "versioncommands.h"

#include <QCommandLineParser>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>

using namespace Vortalis::MapTool;

namespace {

// Every command of the tool; a new command is one more line here.
const Command *const kCommands[] = {
        &kConvertCommand,   &kInfoCommand,      &kCheckCommand,   &kRenderCommand, &kTilesCommand,
        &kExportTmxCommand, &kImportTmxCommand, &kExtractCommand, &kMergeCommand,  &kMoveCommand,
        &kDiffCommand,      &kTextCommand,      &kMerge3Command,
};

QString usageLine(const Command &command)
{
    return QStringLiteral("vortalis-map %1 %2")
            .arg(QString::fromUtf8(command.name), QString::fromUtf8(command.arguments));
}

void printHelp()
{
    printOut(QStringLiteral("Usage : vortalis-map COMMANDE ARGUMENTS... [OPTIONS]\n"
                            "Outil des cartes Vortalis (fichiers .map).\n\n"
                            "Commandes :"));
    for (const Command *command : kCommands) {
        printOut(QStringLiteral("  %1 %2").arg(QString::fromUtf8(command->name),
                                               QString::fromUtf8(command->arguments)));
        for (const QString &line : QString::fromUtf8(command->help).split('\n'))
            printOut(QStringLiteral("      ") + line);
    }
    // Text pasted as cells, and the rows `info` and `check` talk about, are in these codes.
    printOut(QStringLiteral("\nCodes des cases (un caractère par case) :"));
    int count = 0;
    const Vortalis::Catalogue::ObjectMenuItem *items = Vortalis::Catalogue::objectMenuItems(&count);
    for (int k = 0; k < count; ++k) {
        if (!items[k].submenuHead)
            printOut(QStringLiteral("  ") + Vortalis::Catalogue::describedItem(items[k]));
    }
    printOut(QStringLiteral("  (Horizontaux et Verticaux : les gardes qui vont et viennent.)"));
    printOut(QStringLiteral(
            "\nLes options se placent avant ou après les fichiers ; « -- » termine les options.\n"
            "  --help\n      Affiche cette aide, ou celle d'une commande après son nom.\n"
            "  --version\n      Affiche le nom de l'outil et la version de l'éditeur.\n\n"
            "Code de sortie : 0 en cas de succès, 1 si les arguments sont faux,\n"
            "2 si un fichier est refusé ou ne peut être lu ou écrit (le message\n"
            "va sur la sortie d'erreur)."));
}

void printCommandHelp(const Command &command)
{
    printOut(QStringLiteral("Usage : ") + usageLine(command));
    printOut(QString::fromUtf8(command.help));
}

int usageError(const Command &command, const QString &text)
{
    printError(QStringLiteral("%1 (usage : %2)").arg(text, usageLine(command)));
    return command.usageStatus;
}

// Parses the words after the command's name; options may come before, between or after the
// files. Returns -1 when the command is to run, else the exit status.
int parse(const Command &command, const QStringList &words, Invocation *invocation)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption tiles(QStringLiteral("tiles"), QString(), QStringLiteral("FICHIER"));
    const QCommandLineOption warnings(QStringLiteral("warnings"));
    parser.addOption(help);
    if (command.options & JsonOption)
        parser.addOption(json);
    if (command.options & WarningsOption)
        parser.addOption(warnings);
    if (command.options & TilesOption)
        parser.addOption(tiles);
    if (!parser.parse(QStringList{QString::fromUtf8(command.name)} + words)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString name = parser.unknownOptionNames().constFirst();
            return usageError(command,
                              QStringLiteral("option inconnue « %1%2 »")
                                      .arg(name.size() == 1 ? "-" : "--", name));
        }
        if ((command.options & TilesOption) && words.constLast() == QLatin1String("--tiles"))
            return usageError(command, QStringLiteral("« --tiles » attend un nom de fichier"));
        return usageError(command, QStringLiteral("arguments refusés : ") + parser.errorText());
    }
    if (parser.isSet(help)) {
        printCommandHelp(command);
        return Success;
    }
    invocation->arguments = parser.positionalArguments();
    invocation->json = (command.options & JsonOption) && parser.isSet(json);
    invocation->warnings = (command.options & WarningsOption) && parser.isSet(warnings);
    if (command.options & TilesOption)
        invocation->tiles = parser.value(tiles);
    const qsizetype count = invocation->arguments.size();
    if (count < command.leastArguments)
        return usageError(command, QStringLiteral("argument manquant"));
    if (command.mostArguments >= 0 && count > command.mostArguments) {
        return usageError(command,
                          QStringLiteral("argument en trop « %1 »")
                                  .arg(invocation->arguments.at(command.mostArguments)));
    }
    return -1;
}

// The tool speaks for itself on standard error: Qt's own notes (a missing runtime directory
// on a machine without a session, font lookups) mean nothing to a script reading it. Only a
// fatal error, after which the tool cannot go on, is passed on in the tool's own words.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg)
        return;
    printError(message);
    std::abort();
}

} // namespace

int main(int argc, char *argv[])
{
    Vortalis::FileOps::ignoreFileSizeSignal();
    Vortalis::OutOfMemory::installLastWords("vortalis-map");
    qInstallMessageHandler(quietQt);
    QStringList words;
    for (int i = 1; i < argc; ++i) {
        // A name the system's encoding cannot hold would come back as another name: say so
        // rather than read, write or miss a file of that other name.
        const QByteArray raw(argv[i]);
        words << QFile::decodeName(raw);
        if (QFile::encodeName(words.constLast()) != raw) {
            printError(QStringLiteral("« %1 » : %2 ; renommez le fichier")
                               .arg(words.constLast(), Vortalis::SystemError::text(EILSEQ)));
            return Failed;
        }
    }

    if (words.isEmpty()) {
        printHelp();
        return Usage;
    }
    const QString name = words.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")
        || name == QLatin1String("help")) {
        printHelp();
        return Success;
    }
    if (name == QLatin1String("--version")) {
        printOut(QStringLiteral("vortalis-map " VORTALIS_VERSION));
        return Success;
    }
    for (const Command *command : kCommands) {
        if (name != QLatin1String(command->name))
            continue;
        Invocation invocation;
        const int status = parse(*command, words, &invocation);
        return status >= 0 ? status : command->run(invocation);
    }
    printError(QStringLiteral("commande inconnue « %1 » (voir vortalis-map --help)").arg(name));
    return Usage;
}
