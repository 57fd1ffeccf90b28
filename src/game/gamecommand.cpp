#include "gamecommand.h"

#include "document/fileops.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace Vortalis {

namespace {

// The value of commande= in [jeu] of the file's text, exactly as typed. QSettings would take the
// quotes of an INI value for its own and drop them, and split it at commas, which would change
// the command the user wrote.
QString commandLineOf(const QString &text)
{
    QString command;
    bool inGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inGroup = line.compare(QLatin1String("[jeu]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inGroup || equals < 0)
            continue;
        if (line.first(equals).trimmed().compare(QLatin1String("commande"), Qt::CaseInsensitive)
            == 0)
            command = line.sliced(equals + 1).trimmed().toString();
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
    const QString path = QDir(directory).filePath(QString::fromLatin1(kFileName));
    if (!QFileInfo::exists(path))
        return GameCommand();
    // Through the bounded reader, which refuses a FIFO or a device without waiting on it.
    QByteArray bytes;
    QString reason;
    if (!FileOps::readFile(path, &bytes, &reason, FileOps::kLargestSettings)) {
        GameCommand unread;
        unread.mProblem = QStringLiteral("Le fichier de r\u00e9glages %1 ne peut pas \u00eatre "
                                         "lu : %2.")
                                  .arg(settingsPath(directory), reason);
        return unread;
    }
    return GameCommand(commandLineOf(QString::fromUtf8(bytes)));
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
