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

    // Where a command was found: a folder's settings may come with a map from anywhere, the
    // user's own were written by the user.
    enum class Origin { None, Folder, User };

    explicit GameCommand(const QString &commandLine = QString());

    // The command of the settings file in `directory`, else of the user's own settings file
    // (userSettingsPath); an empty one when neither has one, or when a file that is there
    // cannot be read or holds a command that cannot run as written (then with a problem).
    static GameCommand load(const QString &directory = QStringLiteral("."));
    // Where load looks first, as an absolute path, for messages that tell the user what to set.
    static QString settingsPath(const QString &directory = QStringLiteral("."));
    // The user's own settings file, in the desktop's configuration folder.
    static QString userSettingsPath();

    const QString &commandLine() const { return mLine; }
    // Why the command cannot be used, as a message; empty when it can, or when there is none.
    const QString &problem() const { return mProblem; }
    Origin origin() const { return mOrigin; }
    // The settings file the command comes from, as an absolute path; empty when none.
    const QString &sourcePath() const { return mSource; }
    // True when the line names no program.
    bool isEmpty() const { return mWords.isEmpty(); }
    QString program() const { return mWords.value(0); }
    // The arguments after the program as written, the fields not filled in.
    QStringList writtenArguments() const { return mWords.mid(1); }
    // The arguments after the program, with {carte} and {niveau} filled in.
    QStringList arguments(const QString &mapPath, int levelNumber) const;

    // The text with each control character shown by its picture (U+2400 to U+2421), so that a
    // message never ends early at a NUL nor breaks a line where the file had none.
    static QString visible(const QString &text);

private:
    static GameCommand fromFile(const QString &path, Origin origin);

    QString mLine;
    QStringList mWords;
    QString mProblem;
    Origin mOrigin = Origin::None;
    QString mSource;
};

} // namespace Vortalis
