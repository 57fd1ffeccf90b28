#include "gamecommand.h"

#include "document/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Vortalis {

namespace {

// The code of the first control character of the line (a tab apart, which separates words as
// a space does); -1 when there is none. The program would get an argument cut at a NUL, so what
// ran would not be what the file says.
int controlCharacterOf(const QString &line)
{
    for (const QChar ch : line) {
        if ((ch.unicode() < 0x20 && ch != u'\t') || ch.unicode() == 0x7f)
            return ch.unicode();
    }
    return -1;
}

// One pass over the argument, so that a map path holding "{niveau}" is left as it is.
QString filledIn(const QString &argument, const QString &mapPath, const QString &level)
{
    const QLatin1String mapField(GameCommand::kMapField);
    const QLatin1String levelField(GameCommand::kLevelField);
    QString result;
    for (qsizetype i = 0; i < argument.size();) {
        const QStringView rest = QStringView(argument).mid(i);
        if (rest.startsWith(mapField)) {
            result += mapPath;
            i += mapField.size();
        } else if (rest.startsWith(levelField)) {
            result += level;
            i += levelField.size();
        } else {
            result += argument.at(i++);
        }
    }
    return result;
}

} // namespace

GameCommand::GameCommand(const QString &commandLine)
    : mLine(commandLine.trimmed())
    , mWords(QProcess::splitCommand(mLine))
{ }

GameCommand GameCommand::load(const QString &directory)
{
    // A map kept in the user's own configuration folder reads the user's own file.
    const QString folderPath = settingsPath(directory);
    const QString canonical = QFileInfo(folderPath).canonicalFilePath();
    const bool usersOwn = !canonical.isEmpty()
            && canonical == QFileInfo(userSettingsPath()).canonicalFilePath();
    GameCommand folder = fromFile(folderPath, usersOwn ? Origin::User : Origin::Folder);
    if (!folder.isEmpty() || !folder.problem().isEmpty())
        return folder;
    return fromFile(userSettingsPath(), Origin::User);
}

GameCommand GameCommand::fromFile(const QString &path, Origin origin)
{
    // The value is taken as typed: QSettings would take the quotes of an INI value for its own
    // and drop them, and split it at commas, which would change the command the user wrote.
    const IniFile ini = IniFile::read(path);
    GameCommand command;
    switch (ini.status()) {
    case IniFile::Status::Missing:
        return command;
    case IniFile::Status::Unreadable:
        command.mProblem = QStringLiteral("Le fichier de r\u00e9glages %1 ne peut pas \u00eatre "
                                          "lu : %2.")
                                   .arg(path, ini.problem());
        return command;
    case IniFile::Status::Malformed:
        command.mProblem = QStringLiteral("Le fichier de r\u00e9glages %1 est mal form\u00e9 : "
                                          "%2.")
                                   .arg(path, ini.problem());
        return command;
    case IniFile::Status::Read:
        break;
    }
    command = GameCommand(ini.asTyped(u"jeu", u"commande"));
    if (command.isEmpty())
        return GameCommand();
    command.mOrigin = origin;
    command.mSource = path;
    if (const int code = controlCharacterOf(command.mLine); code >= 0)
        command.mProblem
                = QStringLiteral("La commande de commande= sous [jeu] dans %1 contient "
                                 "un caract\u00e8re de contr\u00f4le (U+%2), qui ne "
                                 "peut pas \u00eatre pass\u00e9 au jeu : %3")
                          .arg(path,
                               QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper(),
                               visible(command.mLine));
    return command;
}

QString GameCommand::settingsPath(const QString &directory)
{
    return QFileInfo(QDir(directory).filePath(QString::fromLatin1(kFileName))).absoluteFilePath();
}

QString GameCommand::userSettingsPath()
{
    // Beside the editor's own choices, under the organisation's name.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("Vortalis/") + QString::fromLatin1(kFileName));
}

QString GameCommand::visible(const QString &text)
{
    QString shown = text;
    for (QChar &ch : shown) {
        if (ch.unicode() < 0x20)
            ch = QChar(0x2400 + ch.unicode());
        else if (ch.unicode() == 0x7f)
            ch = QChar(0x2421);
    }
    return shown;
}

QStringList GameCommand::arguments(const QString &mapPath, int levelNumber) const
{
    // The program is never filled in: what runs is what the user wrote.
    QStringList arguments = mWords.mid(1);
    const QString level = QString::number(levelNumber);
    for (QString &argument : arguments)
        argument = filledIn(argument, mapPath, level);
    return arguments;
}

} // namespace Vortalis
