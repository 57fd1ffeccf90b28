/*
 * Gives the commands their common ground: lines of text out, files in and out, and level arguments
 * turned into indexes. A level argument goes through parseLevelNumber, which looks at the text
 * alone, then levelIndex, which holds it against the levels of a loaded store; loadLevel runs
 * loadMap first because that count is known only once the map is in. Loading, writing and index
 * failures are printed where they are found, so a caller has only to return a status. No state is
 * kept between calls.
 */
#include "maptool.h"

#include "document/fileops.h"
#include "document/frenchcount.h"
#include "document/levelstore.h"
#include "document/mapfile.h"

#include <QFile>

#include <cstdio>

#include <sys/stat.h>

namespace Vortalis::MapTool {

void printOut(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

void printError(const QString &text)
{
    std::fputs(("vortalis-map: " + text).toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
}

QString namingOnce(const QString &path, const QString &reason)
{
    // With path "a.map", the reason "a.map : illisible" is returned as it is, while "illisible"
    // becomes "a.map : illisible".
    const QString prefix = path + QStringLiteral(" : ");
    return reason.startsWith(prefix) ? reason : prefix + reason;
}

namespace {

// True when writing `out` would write over `kept` (the same file, under whatever name), after
// saying so: an export or a render never replaces the map it reads nor the picture it draws
// with.
bool writesOver(const QString &out, const QString &kept, const QString &what)
{
    // stat follows symbolic links, and device plus inode identify a file, so a link to the map or
    // another spelling of its path is caught where comparing names would miss it. An output that
    // does not exist yet fails stat and so cannot overwrite anything.
    struct stat outInfo;
    struct stat keptInfo;
    if (kept.isEmpty() || ::stat(QFile::encodeName(out).constData(), &outInfo) != 0
        || ::stat(QFile::encodeName(kept).constData(), &keptInfo) != 0
        || outInfo.st_dev != keptInfo.st_dev || outInfo.st_ino != keptInfo.st_ino)
        return false;
    printError(QStringLiteral("« %1 » est %2 « %3 » : l'export l'écraserait ; rien n'est écrit")
                       .arg(out, what, kept));
    return true;
}

} // namespace

// The files a command writes, each checked against the map read and the sheet drawn with.
bool overwritesAnInput(const QStringList &outputs, const QString &mapPath, const QString &sheet)
{
    for (const QString &out : outputs) {
        // The first clash ends the search, so one message is printed even when several outputs
        // clash.
        if (writesOver(out, mapPath, QStringLiteral("la carte lue"))
            || writesOver(out, sheet, QStringLiteral("la planche de tuiles utilisée")))
            return true;
    }
    return false;
}

bool writeOutput(const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (FileOps::writeFile(path, bytes, &reason))
        return true;
    printError(namingOnce(path, reason));
    return false;
}

bool loadMap(LevelStore &store, const QString &path)
{
    const MapFile::LoadResult result = MapFile::LoadMap(store, path, {});
    if (!result.accepted()) {
        printError(namingOnce(path, result.error));
        return false;
    }
    if (result.ignoredLines > 0)
        printError(
                QStringLiteral("%1 : %2 %3")
                        .arg(path,
                             FrenchCount::of(result.ignoredLines, QStringLiteral("ligne illisible"),
                                             QStringLiteral("lignes illisibles")),
                             FrenchCount::agreeing(result.ignoredLines, QStringLiteral("ignorée"),
                                                   QStringLiteral("ignorées"))));
    return true;
}

LevelNumber parseLevelNumber(QStringView text)
{
    // Without this test an empty text would skip the loop and come out as the number 0.
    if (text.isEmpty())
        return {};
    qint64 value = 0;
    for (const QChar ch : text) {
        // Compared with the ASCII digits because QChar::isDigit would also take the digits of
        // other scripts, which the sum below cannot turn into a value. The loop goes on after the
        // value has grown too large, so that a long number ending in a letter is still NotANumber.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return {};
        // Past the largest level the digits need not be added up: no map has such a level.
        if (value <= kLevelCapacity)
            value = value * 10 + (ch.unicode() - '0');
    }
    // The value stops growing one digit after passing the capacity, so it cannot overflow, and it
    // fits an int once this test is passed.
    if (value > kLevelCapacity)
        return {LevelNumber::TooLarge, 0};
    return {LevelNumber::Number, int(value)};
}

QString levelNumberError(QStringView text, LevelNumber::Kind kind)
{
    if (kind == LevelNumber::TooLarge)
        return QStringLiteral("« %1 » n'est pas un numéro de niveau valide : une carte a au "
                              "plus %2 niveaux")
                .arg(text)
                .arg(kLevelCapacity);
    return QStringLiteral("« %1 » n'est pas un numéro de niveau").arg(text);
}

int levelIndex(const LevelStore &store, const QString &mapPath, const QString &argument,
               int *status)
{
    const LevelNumber parsed = parseLevelNumber(argument);
    if (parsed.kind != LevelNumber::Number) {
        printError(levelNumberError(argument, parsed.kind));
        *status = Usage;
        return -1;
    }
    const int number = parsed.value;
    // "0" parses as a Number and is refused only here. The status differs from the one above: the
    // text is well formed, but this map has no such level.
    if (number < 1 || number > store.levelCount()) {
        printError(QStringLiteral("%1 : pas de niveau %2 (la carte en a %3)")
                           .arg(mapPath)
                           .arg(number)
                           .arg(store.levelCount()));
        *status = Failed;
        return -1;
    }
    // Users count levels from 1 and the store from 0: argument "3" gives index 2.
    return number - 1;
}

int loadLevel(LevelStore &store, const QString &mapPath, const QString &levelArgument, int *status)
{
    if (!loadMap(store, mapPath)) {
        *status = Failed;
        return -1;
    }
    return levelIndex(store, mapPath, levelArgument, status);
}

} // namespace Vortalis::MapTool
