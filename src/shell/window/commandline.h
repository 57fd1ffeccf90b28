#pragma once

#include <QString>
#include <QStringList>

namespace Vortalis {

// What the editor's command line asks for: `vortalis-editor [CARTE.map]`, `--help` and
// `--version`. Parsing does nothing else, so that the start-up and the desktop entry's
// `%f` meet it in one place.
struct CommandLine
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString mapFile; // empty: none given
    QString output; // what --help, --version or an error prints
    int exitCode() const { return action == Action::Error ? 1 : 0; }

    // `arguments` as QCoreApplication::arguments gives them: the program first.
    static CommandLine parse(const QStringList &arguments);
    // Makes the folder of a map given at start-up the working directory, before the window
    // reads tiles.bmp there, and returns the map's path from there (its file name). A path
    // that names no regular file ending in ".map" is left for the opening to report: the
    // working directory stays and the path comes back as given.
    static QString enterMapFolder(const QString &path);
};

} // namespace Vortalis
