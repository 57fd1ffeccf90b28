/*
 * Builds new maps by picking, joining or reordering whole levels. Each command loads its input
 * completely into a LevelStore, settles every argument and limit, and only then calls writeMap, so
 * a refused request leaves the output untouched and the output may be one of the inputs.
 * Extracting and merging copy levels into a blank second store and set its level count last;
 * moving works within the loaded store. Bad level numbers or lists lead to a usage status, while
 * maps that cannot be read, written or held lead to Failed.
 */
#include "levelcommands.h"

#include "document/levelshift.h"
#include "document/levelstore.h"
#include "document/mapfile.h"

#include <memory>
#include <optional>
#include <vector>

namespace Vortalis::MapTool {

namespace {

// The level indexes a list such as "3", "3,5,9", "10-20" or "20-10" names, in its order; the
// map has `count` levels. Nothing, after telling which part is wrong, when the list is not one.
std::optional<std::vector<int>> levelList(const QString &list, int count, const QString &mapPath)
{
    // Splitting an empty text would still yield one empty part, so this case gets its own message
    // first.
    if (list.trimmed().isEmpty()) {
        printError(QStringLiteral("la liste de niveaux est vide"));
        return std::nullopt;
    }
    std::vector<int> levels;
    for (const QString &part : list.split(QLatin1Char(','))) {
        // A part without a dash is treated as a range whose two ends are the same text. For
        // "10-20" the dash is at 2, which gives left(2) = "10" and mid(3) = "20".
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        const QStringView firstText = dash < 0 ? QStringView(part) : QStringView(part).left(dash);
        const QStringView lastText = dash < 0 ? firstText : QStringView(part).mid(dash + 1);
        const LevelNumber first = parseLevelNumber(firstText);
        const LevelNumber last = parseLevelNumber(lastText);
        // Both ends are tested for this before either is tested for size, so a malformed part is
        // reported as such even if its other end is too large.
        if (first.kind == LevelNumber::NotANumber || last.kind == LevelNumber::NotANumber) {
            printError(QStringLiteral("« %1 » n'est ni un numéro de niveau ni une plage de "
                                      "niveaux (par exemple 3, 3,5,9 ou 10-20)")
                               .arg(part));
            return std::nullopt;
        }
        // Parses the ends again to learn which one is too large and quote it. This has to precede
        // the range test, which relies on the parsed values.
        for (const QStringView text : {firstText, lastText}) {
            if (parseLevelNumber(text).kind == LevelNumber::TooLarge) {
                printError(QStringLiteral("« %1 » : %2")
                                   .arg(part, levelNumberError(text, LevelNumber::TooLarge)));
                return std::nullopt;
            }
        }
        // Testing the two ends is enough, as the numbers between them then lie in the map too.
        // With 5 levels, "3-7" passes for 3 and is refused for 7.
        for (const int number : {first.value, last.value}) {
            if (number < 1 || number > count) {
                printError(QStringLiteral("« %1 » : %2 n'a pas de niveau %3 (elle en a %4)")
                                   .arg(part, mapPath)
                                   .arg(number)
                                   .arg(count));
                return std::nullopt;
            }
        }
        // A range written backwards is walked downwards: "20-10" gives 20, 19 and so on to 10,
        // which is 11 levels.
        const int step = last.value >= first.value ? 1 : -1;
        // The end test comes after the push, so the last number is included and a single number is
        // taken exactly once. The capacity test comes before it, so 1000 levels are accepted and
        // the next one is refused. Repeated numbers are kept and each counts towards the limit.
        for (int number = first.value;; number += step) {
            // Only 1000 levels fit a map: a longer list is refused before it grows further.
            if (levels.size() == size_t(kLevelCapacity)) {
                printError(QStringLiteral("la liste « %1 » donne plus de %2 niveaux, le plus "
                                          "grand nombre qu'une carte puisse avoir")
                                   .arg(list)
                                   .arg(kLevelCapacity));
                return std::nullopt;
            }
            levels.push_back(number - 1);
            if (number == last.value)
                break;
        }
    }
    return levels;
}

// Prints the reason itself when saving fails, so callers only have to turn false into Failed.
bool writeMap(const LevelStore &store, const QString &path)
{
    QString error;
    if (MapFile::Enregistre(store, path, &error))
        return true;
    printError(namingOnce(path, error));
    return false;
}

} // namespace

// The limit of 1000 is written out in this help text and in that of merge, while the code uses
// kLevelCapacity; a change of capacity has to reach all of them.
const Command kExtractCommand
        = {"extract",
           "IN NIVEAUX OUT",
           "Écrit dans OUT les niveaux de la carte IN que nomme la liste NIVEAUX, dans son\n"
           "ordre : « 3 », « 3,5,9 », « 10-20 », « 20-10 » (à rebours), ou un mélange. Un\n"
           "niveau hors de la carte, une liste vide ou de plus de 1000 niveaux est une erreur\n"
           "d'arguments : rien n'est écrit. OUT peut être IN.",
           3,
           3,
           NoOption,
           runExtract};

const Command kMergeCommand
        = {"merge",
           "IN... OUT",
           "Écrit dans OUT tous les niveaux de chaque carte IN, dans l'ordre. Plus de 1000\n"
           "niveaux en tout sont refusés (code 2) : rien n'est écrit. OUT peut être une des\n"
           "cartes IN.",
           2,
           -1,
           NoOption,
           runMerge};

const Command kMoveCommand
        = {"move",
           "IN DE VERS OUT",
           "Écrit dans OUT la carte IN où le niveau DE prend la place VERS, les niveaux entre\n"
           "les deux se décalant d'une place, comme en faisant glisser le niveau dans l'arbre\n"
           "de l'éditeur. OUT peut être IN.",
           4,
           4,
           NoOption,
           runMove};

int runExtract(const Invocation &invocation)
{
    const QString &in = invocation.arguments.at(0);
    auto source = std::make_unique<LevelStore>();
    if (!loadMap(*source, in))
        return Failed;
    // The list can only be read once the map is loaded, because its numbers are checked against
    // the level count.
    const auto levels = levelList(invocation.arguments.at(1), source->levelCount(), in);
    if (!levels)
        return Usage;
    auto out = std::make_unique<LevelStore>();
    out->blankAll();
    // Both documents live until the file is written, so the copies may share their lines.
    for (size_t k = 0; k < levels->size(); ++k)
        out->putLevel(int(k), source->levelContent((*levels)[k]));
    // The count is set from the list and not from the source. "3,5,9" fills indexes 0, 1 and 2
    // with source levels 2, 4 and 8, and the count becomes 3.
    out->setLevelCount(int(levels->size()));
    return writeMap(*out, invocation.arguments.at(2)) ? Success : Failed;
}

int runMerge(const Invocation &invocation)
{
    // The last argument is the output, and those before it are inputs. With the minimum of two
    // arguments this leaves one map.
    const QStringList inputs = invocation.arguments.mid(0, invocation.arguments.size() - 1);
    auto out = std::make_unique<LevelStore>();
    out->blankAll();
    auto source = std::make_unique<LevelStore>();
    // Wider than int because it keeps growing past the capacity, over as many maps as are given.
    qint64 total = 0;
    bool rejected = false;
    for (const QString &in : inputs) {
        if (!loadMap(*source, in)) {
            // Reading goes on after a refusal, so one run tries every input before giving up.
            rejected = true;
            continue;
        }
        const int count = source->levelCount();
        for (int level = 0; level < count; ++level) {
            // The source store is read again for the next map: each level takes its own lines.
            if (total + level < kLevelCapacity)
                out->putLevel(int(total + level), source->detachedContent(level));
        }
        // Counts levels that were not stored too, so the message can give the true sum. With maps
        // of 600 and 500 levels, the second fills indexes 600 to 999, its last 100 are dropped,
        // and the total of 1100 is refused below.
        total += count;
    }
    // Comes before the capacity test because the total lacks the levels of any refused map.
    if (rejected)
        return Failed;
    if (total > kLevelCapacity) {
        printError(QStringLiteral("les cartes comptent %1 niveaux en tout, plus que les %2 "
                                  "qu'une carte peut avoir : rien n'a été écrit")
                           .arg(total)
                           .arg(kLevelCapacity));
        return Failed;
    }
    // The total is at most kLevelCapacity here, so the narrowing to int loses nothing.
    out->setLevelCount(int(total));
    return writeMap(*out, invocation.arguments.constLast()) ? Success : Failed;
}

int runMove(const Invocation &invocation)
{
    const QStringList &arguments = invocation.arguments;
    auto store = std::make_unique<LevelStore>();
    int status = Success;
    const int from = loadLevel(*store, arguments.at(0), arguments.at(1), &status);
    if (from < 0)
        return status;
    // Looks up the destination in the store that loadLevel has just filled, so this order of calls
    // matters. A negative index means the reason for stopping is in status.
    const int to = levelIndex(*store, arguments.at(0), arguments.at(2), &status);
    if (to < 0)
        return status;
    // Both indexes count from 0: DE 2 and VERS 5 arrive as 1 and 4, and the former levels 3, 4 and
    // 5 become 2, 3 and 4.
    LevelShift::moveLevel(*store, from, to);
    return writeMap(*store, arguments.at(3)) ? Success : Failed;
}

} // namespace Vortalis::MapTool
