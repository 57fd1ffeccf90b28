// The level page: decor change and scenario switch of the current level.
#include "mainwindow.h"

#include "editing/levelcounts.h"
#include "editing/rulecheck.h"
#include "shell/pages/levelpage.h"

#include <QCheckBox>

#include <algorithm>

namespace Vortalis {

void MainWindow::cDecor_Click(int index)
{
    // No entry selected (a decor that only a file can bring): the level keeps its value.
    if (index < 0)
        return;
    const std::vector<int> chosen = chosenLevels();
    if (chosen.size() >= 2) {
        mDocument->setDecor(chosen, index);
        const bool misplaced = std::any_of(chosen.begin(), chosen.end(), [&](int level) {
            return RuleCheck::misplacedFire(RuleCheck::count(store(), level), index);
        });
        if (misplaced)
            mPrompter.inform(RuleCheck::misplacedFireMessage());
        return;
    }
    const int level = store().CurLevel;
    mDocument->setDecor(level, index);
    if (RuleCheck::misplacedFire(RuleCheck::count(store(), level), index))
        mPrompter.inform(RuleCheck::misplacedFireMessage());
}

void MainWindow::cSenar_Click()
{
    if (levelPage->senarTag == QLatin1String("m")) {
        levelPage->senarTag.clear();
        return;
    }
    if (!cSenar->isChecked()) {
        const auto answer = mPrompter.ask(
                {QStringLiteral("Etes vous sur de vouloir supprimmer le scenario ?"),
                 Prompter::Buttons::OkCancel, Prompter::Icon::Exclamation, 1});
        if (answer != Prompter::Answer::Ok) {
            levelPage->setSenarQuietly(true);
            return;
        }
    }
    // The tree gives the level its scenario node, or takes it away, as the flag changes.
    const std::vector<int> chosen = chosenLevels();
    if (chosen.size() >= 2)
        mDocument->setScenarioFlag(chosen, cSenar->isChecked());
    else
        mDocument->setScenarioFlag(store().CurLevel, cSenar->isChecked());
}

void MainWindow::showLevelCounts()
{
    levelPage->showCounts(LevelCounts::ofLevel(store(), store().CurLevel));
}

} // namespace Vortalis
