// The level page: decor change and scenario switch of the current level.
#include "mainwindow.h"

#include "document/catalogue.h"
#include "levelpage.h"

#include <QCheckBox>

namespace Vortalis {

namespace {

bool holdsFire(const LevelStore &store, int level)
{
    for (int row = 0; row < kRowCount; ++row) {
        if (store.mapRow(level, row).contains('f'))
            return true;
    }
    return false;
}

} // namespace

void MainWindow::cDecor_Click(int index)
{
    // No entry selected (a decor that only a file can bring): the level keeps its value.
    if (index < 0)
        return;
    const int level = mStore.CurLevel;
    mStore.setLevelDecor(level, index);
    noteChange(Change::Cells, level);
    if (Catalogue::fireAllowed(index))
        return;
    if (holdsFire(mStore, level))
        mPrompter.inform(QStringLiteral("Le feu n'est permis que dans les niveaux le volcan"));
}

void MainWindow::cSenar_Click()
{
    if (levelPage->senarTag == QLatin1String("m")) {
        levelPage->senarTag.clear();
        return;
    }
    const int number = mStore.CurLevel + 1;
    if (cSenar->isChecked()) {
        addScenarioNode(number);
    } else {
        const auto answer = mPrompter.ask(
                {QStringLiteral("Etes vous sur de vouloir supprimmer le scenario ?"),
                 Prompter::Buttons::OkCancel, Prompter::Icon::Exclamation, 1});
        if (answer != Prompter::Answer::Ok) {
            levelPage->setSenarQuietly(true);
            return;
        }
        removeScenarioNode(number);
    }
    mStore.setLevelScenar(mStore.CurLevel, cSenar->isChecked() ? 1 : 0);
}

} // namespace Vortalis
