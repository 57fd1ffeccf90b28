// Inserting and deleting levels.
#include "mainwindow.h"

#include "document/numerictext.h"
#include "shell/dialogs/ajoutdialog.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>

#include <algorithm>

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
    if (store().levelCount() >= kLevelCapacity) {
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
    // The insertion may leave the page of a level that moved up: the kind is taken first.
    const Page page = shownPage();
    if (answer == QLatin1String("fin")) {
        // The level beyond the count is blank already.
        const int last = store().levelCount();
        MarkerNouvNiv();
        showNewLevel(last, page);
        return;
    }

    const int count = store().levelCount();
    // A number beyond the count puts the blank level after the last one; the level that lay
    // at that index beyond the count is blank already.
    const int index = std::min(int(NumericText::value(answer.toLatin1())), count);
    // The text on show belongs to the level that is about to move up: it goes with it rather
    // than being lost with the page.
    if (index <= store().CurLevel && shownPage() == Page::Scenario)
        SaveTxt();
    if (mDocument->insertLevel(index))
        showNewLevel(index, page);
}

void MainWindow::deleteLevel()
{
    const int count = store().levelCount();
    const int current = store().CurLevel;
    // Only a level of the document can go: there is none when it is empty, and an index that an
    // earlier deletion, a New or an Open left beyond the count stands for none.
    if (current < 0 || current >= count) {
        mPrompter.inform(count == 0
                                 ? QStringLiteral("La carte ne contient aucun niveau à supprimer.")
                                 : QStringLiteral("Aucun niveau n'est choisi : cliquez dans "
                                                  "l'arbre sur le niveau à supprimer."));
        return;
    }

    const auto answer
            = mPrompter.ask({QStringLiteral("Etes vous sur de vouloir supprimer le niveau ")
                                     + QString::fromLatin1(NumericText::plain(current + 1)),
                             Prompter::Buttons::OkCancel, Prompter::Icon::Exclamation, 1});
    if (answer != Prompter::Answer::Ok)
        return;

    // Typing on the page goes into the level first, so that undoing the deletion brings the
    // level back as the user left it.
    storeScenarioPage();
    // One number fewer is listed, the last level's nodes go whichever level is deleted, and
    // the page on show, which belonged to the deleted level, gives way.
    mDocument->removeLevel(current);
}

void MainWindow::showNewLevel(int level, Page page)
{
    // The user made the level to work on it: it becomes current, on the kind of page they were
    // looking at when it has one, its map from the overview.
    auto kind = LevelTreeModel::Map;
    if (page == Page::Level || (page == Page::Scenario && store().levelScenar(level) != 1))
        kind = LevelTreeModel::Level;
    else if (page == Page::Scenario)
        kind = LevelTreeModel::Scenario;
    chooseNode(LevelTreeModel::keyOf(kind, level + 1));
}

void MainWindow::leaveMovedLevel()
{
    // The current index now stands for another level, or for none: no page may go on showing,
    // painting into or storing into it as if it were the level the user chose.
    scenarioPage->forgetOrigin();
    if (shownPage() != Page::Overview)
        showBlankPage();
}

} // namespace Vortalis
