#pragma once

#include <QString>
#include <QStringList>

namespace Vortalis {

// The game's command line as vortalis.ini gives it (group [jeu], key commande=), made into a
// program and its arguments for one trial of a map. The line is split as a command line is
// ("..." keeps spaces, "" is one quote) and the fields are filled in each argument afterwards,
// so a map path with spaces or quotes stays one argument and never becomes part of the program.
class GameCommand
{
public:
    static constexpr char kFileName[] = "vortalis.ini";
    static constexpr char kMapField[] = "{carte}";
    static constexpr char kLevelField[] = "{niveau}";

    explicit GameCommand(const QString &commandLine = QString());

    // The command of the settings file in `directory`; an empty one when the file, its group
    // [jeu] or the key is missing, or when the file cannot be read (then with a problem).
    static GameCommand load(const QString &directory = QStringLiteral("."));
    // Where load looks, as an absolute path, for messages that tell the user what to set.
    static QString settingsPath(const QString &directory = QStringLiteral("."));

    const QString &commandLine() const { return mLine; }
    // Why the settings file could not be read, as a message; empty when it was, or is missing.
    const QString &problem() const { return mProblem; }
    // True when the line names no program.
    bool isEmpty() const { return mWords.isEmpty(); }
    QString program() const { return mWords.value(0); }
    // The arguments after the program, with {carte} and {niveau} filled in.
    QStringList arguments(const QString &mapPath, int levelNumber) const;

private:
    QString mLine;
    QStringList mWords;
    QString mProblem;
};

} // namespace Vortalis
