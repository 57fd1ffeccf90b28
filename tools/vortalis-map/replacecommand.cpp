/*
 * Replaces one cell code by another in a map held in memory, then saves the whole map to the
 * output path. Arguments are checked in order of cost: the two codes first, then the map is
 * loaded, and only then the level list, which needs the map's level count. The replacement changes
 * just the store, so a failure before the save leaves the files alone, and the output may be the
 * input.
 */
#include "replacecommand.h"

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "editing/codereplace.h"
#include "levelcommands.h"

#include <algorithm>
#include <memory>
#include <numeric>

namespace Vortalis::MapTool {

const Command kReplaceCommand
        = {"replace",
           "IN DE VERS OUT [--levels NIVEAUX]",
           "Écrit dans OUT la carte IN où chaque case du code DE devient VERS, dans tous les\n"
           "niveaux ou dans ceux que nomme NIVEAUX (comme pour extract : 3,5,9 ou 10-20).\n"
           "DE et VERS sont un code d'un caractère ou le nom d'un objet tel que l'écrit le\n"
           "menu Objet, sans tenir compte des majuscules ni des accents (« sol »,\n"
           "« tireur d'elite »). Seules changent les cases de ce code, mur extérieur compris.\n"
           "OUT peut être IN.",
           4,
           4,
           LevelsOption,
           runReplace};

namespace {

// The code of an argument, or nothing after saying which argument is wrong and why.
std::optional<char> codeArgument(const QString &name, const QString &text)
{
    QString error;
    const std::optional<char> code = CodeReplace::parseCode(text, &error);
    if (!code)
        printError(QStringLiteral("%1 « %2 » : %3").arg(name, text, error));
    return code;
}

QString replacedText(const CodeReplace::Count &count)
{
    // Zero is dealt with here, so the plurals below have only to tell 1 from more.
    if (count.cells == 0)
        return QStringLiteral("aucune case remplacée");
    return QStringLiteral("%1 %2 dans %3 %4")
            .arg(count.cells)
            .arg(count.cells == 1 ? QStringLiteral("case remplacée")
                                  : QStringLiteral("cases remplacées"))
            .arg(count.levels)
            .arg(count.levels == 1 ? QStringLiteral("niveau") : QStringLiteral("niveaux"));
}

} // namespace

int runReplace(const Invocation &invocation)
{
    const QStringList &arguments = invocation.arguments;
    // The codes are checked before the map is read: a wrong argument costs no reading.
    const std::optional<char> from = codeArgument(QStringLiteral("DE"), arguments.at(1));
    // Both codes are parsed before either result is tested, so two wrong arguments are both
    // reported in one run.
    const std::optional<char> to = codeArgument(QStringLiteral("VERS"), arguments.at(2));
    if (!from || !to)
        return Usage;
    if (const QString same = CodeReplace::sameCodeError(*from, *to); !same.isEmpty()) {
        printError(same);
        return Usage;
    }

    const QString &in = arguments.at(0);
    auto store = std::make_unique<LevelStore>();
    if (!loadMap(*store, in))
        return Failed;
    std::vector<int> levels;
    if (invocation.levels) {
        const auto list = levelList(*invocation.levels, store->levelCount(), in);
        if (!list)
            return Usage;
        levels = *list;
        // levelList keeps the order and the repeats of the text; sorting and removing duplicates
        // makes "9,3,3" visit indexes 2 and 8 once each.
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    } else {
        levels.resize(size_t(store->levelCount()));
        std::iota(levels.begin(), levels.end(), 0);
    }

    CodeReplace::Count count;
    for (const int level : levels) {
        const QByteArrayView cells = store->levelCells(level);
        int found = 0;
        for (qsizetype cell = 0; cell < cells.size(); ++cell) {
            if (cells[cell] != *from)
                continue;
            // Cells are stored row after row, so the quotient is the row and the remainder the
            // column: with 32 columns, cell 70 is row 2, column 6.
            store->setCell(level, int(cell / kColumnCount), int(cell % kColumnCount), *to);
            ++found;
        }
        count.cells += found;
        // A level counts only when at least one of its cells changed, so the total can be lower
        // than the number of levels visited.
        count.levels += found > 0 ? 1 : 0;
    }

    QString error;
    // The map is saved even when no cell matched, so OUT exists after a successful run in that
    // case too.
    if (!MapFile::Enregistre(*store, arguments.at(3), &error)) {
        printError(namingOnce(arguments.at(3), error));
        return Failed;
    }
    printOut(replacedText(count));
    return Success;
}

} // namespace Vortalis::MapTool
