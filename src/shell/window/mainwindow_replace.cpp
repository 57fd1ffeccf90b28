// "Chercher et remplacer": one code by another in the selection, the level on show, the chosen
// levels or the whole map, as one step of the history.
#include "mainwindow.h"

#include "editing/mapselection.h"
#include "levelchoice.h"
#include "shell/dialogs/findreplacedialog.h"
#include "shell/map/mapeditor.h"

#include <QAction>
#include <QMenu>

#include <numeric>

namespace Vortalis {

void MainWindow::createReplaceItem()
{
    mnuEdition->addSeparator();
    mnuChercherRemplacer = mnuEdition->addAction(QStringLiteral("Chercher et remp&lacer…"));
    mnuChercherRemplacer->setObjectName(QStringLiteral("mnuChercherRemplacer"));
    // Ctrl+H is the guards' "Horizontaux".
    mnuChercherRemplacer->setShortcut(
            QKeySequence(QStringLiteral("Ctrl+F"), QKeySequence::PortableText));
    mnuChercherRemplacer->setShortcutContext(Qt::WindowShortcut);
    connect(mnuChercherRemplacer, &QAction::triggered, this, &MainWindow::findAndReplace);
}

int MainWindow::shownLevel() const
{
    const Page page = shownPage();
    return page == Page::Overview || page == Page::None ? -1 : currentLevelIndex();
}

std::optional<CellSet> MainWindow::selectedCells() const
{
    if (shownPage() != Page::Map || currentLevelIndex() < 0 || !mMapEditor->selection().cells())
        return std::nullopt;
    return mMapEditor->selection().cellSet();
}

void MainWindow::findAndReplace()
{
    // Text typed on the scenario page goes into its level first: the replace is the next step.
    storeScenarioPage();
    const int shown = shownLevel();
    const std::optional<CellSet> cells = selectedCells();
    const std::vector<int> chosen = mLevelChoice->levels();
    std::vector<int> all(size_t(store().levelCount()));
    std::iota(all.begin(), all.end(), 0);
    const auto levelsOf = [&](FindReplaceDialog::Scope scope) {
        switch (scope) {
        case FindReplaceDialog::Selection:
        case FindReplaceDialog::ShownLevel:
            return shown >= 0 ? std::vector<int>{shown} : std::vector<int>();
        case FindReplaceDialog::ChosenLevels:
            return chosen;
        case FindReplaceDialog::WholeMap:
            break;
        }
        return all;
    };
    const auto counter = [&](char code, FindReplaceDialog::Scope scope) {
        if (scope == FindReplaceDialog::Selection)
            return cells ? CodeReplace::count(store(), code, shown, *cells) : CodeReplace::Count();
        return CodeReplace::count(store(), code, levelsOf(scope));
    };
    const std::array<bool, FindReplaceDialog::kScopeCount> available{cells.has_value(), shown >= 0,
                                                                     !chosen.empty(), !all.empty()};
    // The narrowest place the user has pointed at comes first.
    const FindReplaceDialog::Scope first = cells ? FindReplaceDialog::Selection
            : chosen.size() >= 2                 ? FindReplaceDialog::ChosenLevels
            : shown >= 0                         ? FindReplaceDialog::ShownLevel
                                                 : FindReplaceDialog::WholeMap;
    FindReplaceDialog dialog(mMapEditor->drawingSheet(), counter, available, first, this);
    if (mPrompter.exec(dialog) != QDialog::Accepted)
        return;
    const std::optional<char> from = dialog.findCode();
    const std::optional<char> to = dialog.replaceCode();
    if (!from || !to)
        return;
    // The map on show gets its wall repair within the same step, as after a stroke.
    const int repaired = shownPage() == Page::Map ? shown : -1;
    if (dialog.scope() == FindReplaceDialog::Selection && cells)
        mDocument->replaceCode(*from, *to, shown, *cells, repaired >= 0);
    else
        mDocument->replaceCode(*from, *to, levelsOf(dialog.scope()), repaired);
}

} // namespace Vortalis
