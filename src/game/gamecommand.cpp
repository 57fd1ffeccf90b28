#include "gamecommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace Vortalis {

namespace {

// The value of commande= in [jeu], exactly as typed. QSettings would take the quotes of an INI
// value for its own and drop them, and split it at commas, which would change the command the
// user wrote; the [mail] group, read through QSettings, shares the file unharmed.
QString readCommandLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QString command;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line.compare(QLatin1String("[jeu]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(QLatin1String("commande"), Qt::CaseInsensitive)
            == 0)
            command = line.mid(equals + 1).trimmed();
    }
    return command;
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
    return GameCommand(readCommandLine(QDir(directory).filePath(QString::fromLatin1(kFileName))));
}

QString GameCommand::settingsPath(const QString &directory)
{
    return QFileInfo(QDir(directory).filePath(QString::fromLatin1(kFileName))).absoluteFilePath();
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
