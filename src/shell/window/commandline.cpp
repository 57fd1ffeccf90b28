/*
 * Turns the program's arguments into a CommandLine: what to do, the map to open and the text to
 * print. parse() prints nothing and does not end the program; it leaves that to its caller through
 * action, output and exitCode(). enterMapFolder is kept apart from it, as it changes the working
 * directory of the whole process.
 */
#include "commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace Vortalis {

namespace {

// Written out in French here rather than taken from Qt's translation, which may be missing
// and would leave the headings in English.
QString helpText()
{
    return QStringLiteral(
            "Usage : vortalis-editor [OPTIONS] [CARTE.map]\n"
            "Editeur de niveaux Vortalis.\n"
            "\n"
            "Arguments :\n"
            "  CARTE.map      la carte à ouvrir au démarrage ; son dossier devient le dossier\n"
            "                 de travail de l'éditeur\n"
            "\n"
            "Options :\n"
            "  -h, --help     Affiche cette aide.\n"
            "  -v, --version  Affiche le nom et la version de l'éditeur.\n");
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine result;
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Affiche cette aide."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Affiche le nom et la version de l'éditeur."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("CARTE.map"), QStringLiteral("la carte à ouvrir"));
    const auto error = [&result](const QString &text) {
        result.action = Action::Error;
        result.output
                = QStringLiteral("vortalis-editor : %1 (voir vortalis-editor --help)\n").arg(text);
        return result;
    };
    // QCommandLineParser::parse reports a failure, where process() would print it and end the
    // program. It refuses an empty list, so a program name is put in.
    if (!parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("vortalis-editor")}
                                          : arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString &name = unknown.constFirst();
            // A name of x is reported as « -x », colour as « --colour ».
            return error(QStringLiteral("option inconnue « %1%2 »")
                                 .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"),
                                      name));
        }
        // Reached when no option is unknown, as for --help=1, which gives a value to an option
        // that takes none.
        return error(parser.errorText());
    }
    // Help is looked at first, so it wins when both options are given.
    if (parser.isSet(help)) {
        result.action = Action::Help;
        result.output = helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.action = Action::Version;
        result.output = QStringLiteral("vortalis-editor " VORTALIS_VERSION "\n");
        return result;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return error(
                QStringLiteral("une seule carte à la fois, « %1 » est en trop").arg(files.at(1)));
    if (!files.isEmpty())
        result.mapFile = files.constFirst();
    return result;
}

QString CommandLine::enterMapFolder(const QString &path)
{
    // Only for a file the editor may open: a device, a folder or a name without ".map" is
    // refused by the opening, and the editor then works where it was started.
    const QFileInfo file(path);
    // Four characters would be .map alone, with no name before it. The ending is matched with its
    // case, so A.MAP is left out. setCurrent comes last, so that the directory changes only once
    // the name has passed.
    if (!file.isFile() || !file.fileName().endsWith(QLatin1String(".map"))
        || file.fileName().size() == 4 || !QDir::setCurrent(file.absolutePath()))
        return path;
    return file.fileName();
}

} // namespace Vortalis
