// The "&Edition" menu, and how the window follows the document's changes: the level count
// shown, and the page on show, whatever made the change (a command, undo or redo).
#include "mainwindow.h"

#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/scenariopage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QUndoStack>

namespace Vortalis {

void MainWindow::createEditMenu()
{
    mnuEdition = new QMenu(QStringLiteral("&Edition"), this);
    menuBar()->insertMenu(mnu[1]->menuAction(), mnuEdition);
    mnuAnnuler = mnuEdition->addAction(QString());
    mnuAnnuler->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z"), QKeySequence::PortableText));
    mnuRetablir = mnuEdition->addAction(QString());
    mnuRetablir->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+Y"), QKeySequence::PortableText),
             QKeySequence(QStringLiteral("Ctrl+Shift+Z"), QKeySequence::PortableText)});
    for (QAction *action : {mnuAnnuler, mnuRetablir})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(mnuAnnuler, &QAction::triggered, this, &MainWindow::undoStep);
    connect(mnuRetablir, &QAction::triggered, this, &MainWindow::redoStep);

    QUndoStack *stack = mDocument->undoStack();
    connect(stack, &QUndoStack::indexChanged, this, &MainWindow::updateEditMenu);
    connect(stack, &QUndoStack::cleanChanged, this, &MainWindow::updateEditMenu);
    updateEditMenu();
}

void MainWindow::updateEditMenu()
{
    QUndoStack *stack = mDocument->undoStack();
    const auto caption = [](const QString &item, bool can, const QString &step) {
        return can && !step.isEmpty() ? item + QStringLiteral(" : ") + step : item;
    };
    mnuAnnuler->setText(caption(QStringLiteral("&Annuler"), stack->canUndo(), stack->undoText()));
    mnuAnnuler->setEnabled(stack->canUndo());
    mnuRetablir->setText(caption(QStringLiteral("&Rétablir"), stack->canRedo(), stack->redoText()));
    mnuRetablir->setEnabled(stack->canRedo());
}

void MainWindow::undoStep()
{
    // Typing on the scenario page not stored yet is the latest change: it becomes a step of
    // its own, and is the one taken back.
    storeScenarioPage();
    mDocument->undo();
}

void MainWindow::redoStep()
{
    // Typing stored here is a new change, which leaves nothing to redo.
    storeScenarioPage();
    mDocument->redo();
}

void MainWindow::followDocument()
{
    connect(mDocument, &Document::cellsChanged, this, &MainWindow::onCellsChanged);
    connect(mDocument, &Document::decorChanged, this, &MainWindow::onDecorChanged);
    connect(mDocument, &Document::scenarioChanged, this, &MainWindow::onScenarioChanged);
    connect(mDocument, &Document::levelInserted, this, &MainWindow::onLevelCountChanged);
    connect(mDocument, &Document::levelRemoved, this, &MainWindow::onLevelCountChanged);
    connect(mDocument, &Document::documentReplaced, this, [this] {
        showLevelCount();
        // Nothing of the previous document may stay on show.
        if (Tree)
            showBlankPage();
    });
    connect(mDocument, &Document::stepRefused, this,
            [this](const QString &message) { mPrompter.warn(message); });
}

void MainWindow::showLevelCount()
{
    if (mNbLevelLabel)
        mNbLevelLabel->setText(QString::fromLatin1(store().NbLevel()));
}

void MainWindow::onCellsChanged(int level)
{
    // The map page draws itself while it paints and at its redraw; any other change shows as
    // a new picture, without a second rule check.
    if (mMapPageDraws || mapTools->gestureActive() || level != store().CurLevel
        || shownPage() != Page::Map)
        return;
    mapPage->drawLevel(drawingSheet(), store(), level);
}

void MainWindow::onDecorChanged(int level)
{
    // The map page draws with the tiles of the decor.
    onCellsChanged(level);
    if (level != store().CurLevel || shownPage() != Page::Level)
        return;
    // Showing the decor is not choosing it again: no step and no fire warning.
    const int decor = store().levelDecor(level);
    const QSignalBlocker quiet(cDecor);
    cDecor->setCurrentIndex(decor < cDecor->count() ? decor : -1);
}

void MainWindow::onScenarioChanged(int level)
{
    if (level != store().CurLevel)
        return;
    if (shownPage() == Page::Level) {
        levelPage->setSenarQuietly(store().levelScenar(level) == 1);
    } else if (shownPage() == Page::Scenario && store().levelScenar(level) != 1) {
        // Its node has left the tree: the page goes with it. Its text is in the lines already,
        // stored before the undo.
        showBlankPage();
    } else if (shownPage() == Page::Scenario && !mStoringScenario
               && scenarioPage->isFrom(level, mDocument->generation())) {
        LoadTxt();
    }
}

void MainWindow::onLevelCountChanged(int level)
{
    showLevelCount();
    // A level that comes or goes at or before the current index gives that index another level.
    if (level <= store().CurLevel)
        leaveMovedLevel();
}

} // namespace Vortalis
