// Inserting and deleting levels.
#include "mainwindow.h"

#include "ajoutdialog.h"
#include "document/levelshift.h"
#include "document/numerictext.h"
#include "leveltreemodel.h"
#include "scenariopage.h"

#include <QAction>
#include <QLabel>

namespace Vortalis {

void MainWindow::mnuNiv_Click(int index)
{
    if (index == 0)
        insertLevel();
    else if (index == 1)
        deleteLevel();
}

void MainWindow::insertLevel()
{
    // The store holds 1000 levels at most: one more would push the last one out of it.
    if (mStore.levelCount() >= kLevelCapacity) {
        mPrompter.warn(QStringLiteral("La carte compte déjà %1 niveaux, le plus grand nombre "
                                      "possible : aucun niveau n'a été ajouté.")
                               .arg(kLevelCapacity));
        return;
    }

    mnuNiv[0]->setData(QStringLiteral("no"));
    {
        AjoutDialog dialog(mPrompter, this);
        mPrompter.exec(dialog);
        mnuNiv[0]->setData(dialog.answer());
    }
    const QString answer = mnuNiv[0]->data().toString();
    if (answer == QLatin1String("no"))
        return;
    if (answer == QLatin1String("fin")) {
        // The level beyond the count is blank already; the current level keeps its place.
        MarkerNouvNiv();
        noteChange(Change::Inserted, mStore.levelCount() - 1);
        return;
    }

    const int index = int(NumericText::value(answer.toLatin1()));
    const bool currentMoves = index <= mStore.CurLevel;
    // The text on show belongs to the level that is about to move up: it goes with it rather
    // than being lost with the page.
    if (currentMoves && shownPage() == 3)
        SaveTxt();

    LevelShift::insertBlankLevel(mStore, index);
    // The tree follows once the scenario nodes are known: one layout, not one per step.
    mTreeWaits = true;
    MarkerNouvNiv();
    mTreeWaits = false;
    if (mNbLevelLabel)
        mNbLevelLabel->setText(QString::fromLatin1(mStore.NbLevel()));
    rebuildScenarioNodes();
    // Levels beyond the count are all blank: an index past it adds one at the end.
    noteChange(Change::Inserted, qMin(index, mStore.levelCount() - 1));

    if (currentMoves)
        leaveMovedLevel();
}

void MainWindow::deleteLevel()
{
    const int count = mStore.levelCount();
    const int current = mStore.CurLevel;
    // Only a level of the document can go: there is none when it is empty, and an index that an
    // earlier deletion left beyond the count stands for none.
    if (current < 0 || current >= count)
        return;

    const auto answer
            = mPrompter.ask({QStringLiteral("Etes vous sur de vouloir supprimer le niveau ")
                                     + QString::fromLatin1(NumericText::plain(current + 1)),
                             Prompter::Buttons::OkCancel, Prompter::Icon::Exclamation, 1});
    if (answer != Prompter::Answer::Ok)
        return;

    // One number fewer is listed: the last level's nodes go, whichever level is deleted.
    removeLevelNodes(count);
    LevelShift::removeLevel(mStore, current);
    mStore.setLevelCount(count - 1);
    if (mNbLevelLabel)
        mNbLevelLabel->setText(QString::fromLatin1(mStore.NbLevel()));
    rebuildScenarioNodes();
    noteChange(Change::Removed, current);

    // The page on show belonged to the deleted level.
    leaveMovedLevel();
}

void MainWindow::leaveMovedLevel()
{
    // The current index now stands for another level, or for none: no page may go on showing,
    // painting into or storing into it as if it were the level the user chose.
    scenarioPage->forgetOrigin();
    if (shownPage() != 0)
        showBlankPage();
}

} // namespace Vortalis
