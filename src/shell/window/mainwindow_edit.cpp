// The "&Edition" menu, and how the window follows the document's changes: the level count
// shown, and the page on show, whatever made the change (a command, undo or redo).
#include "mainwindow.h"

#include "shell/map/mapeditor.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>
#include <QUndoStack>

namespace Vortalis {

void MainWindow::createEditMenu()
{
    mnuEdition = new QMenu(QStringLiteral("&Edition"), this);
    mnuEdition->setObjectName(QStringLiteral("mnuEdition"));
    menuBar()->insertMenu(mnu[1]->menuAction(), mnuEdition);
    mnuAnnuler = mnuEdition->addAction(QString());
    mnuAnnuler->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z"), QKeySequence::PortableText));
    mnuAnnuler->setObjectName(QStringLiteral("mnuAnnuler"));
    mnuRetablir = mnuEdition->addAction(QString());
    mnuRetablir->setObjectName(QStringLiteral("mnuRetablir"));
    mnuRetablir->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+Y"), QKeySequence::PortableText),
             QKeySequence(QStringLiteral("Ctrl+Shift+Z"), QKeySequence::PortableText)});
    for (QAction *action : {mnuAnnuler, mnuRetablir})
        action->setShortcutContext(Qt::WindowShortcut);
    connect(mnuAnnuler, &QAction::triggered, this, &MainWindow::undoStep);
    connect(mnuRetablir, &QAction::triggered, this, &MainWindow::redoStep);
    mnuEdition->addSeparator();
    mMapEditor->addClipboardItems(*mnuEdition);

    QUndoStack *stack = mDocument->undoStack();
    connect(stack, &QUndoStack::indexChanged, this, &MainWindow::updateEditMenu);
    connect(stack, &QUndoStack::cleanChanged, this, &MainWindow::updateEditMenu);
    // The page on show may have changed since: the menu is right whenever it is seen.
    connect(mnuEdition, &QMenu::aboutToShow, this, &MainWindow::updateEditMenu);
    updateEditMenu();
}

void MainWindow::updateEditMenu()
{
    QUndoStack *stack = mDocument->undoStack();
    const auto caption = [](const QString &item, bool can, const QString &step) {
        return can && !step.isEmpty() ? item + QStringLiteral(" : ") + step : item;
    };
    // undoStep and redoStep store such typing first: Annuler then takes it back, and nothing
    // is left to redo.
    const bool typing = scenarioTypingPending();
    const bool canUndo = typing || stack->canUndo();
    const QString undoText = typing
            ? Document::stepCaption(Document::stepName(Document::ScenarioText),
                                    Document::levelPlace(store().CurLevel))
            : stack->undoText();
    const bool canRedo = !typing && stack->canRedo();
    mnuAnnuler->setText(caption(QStringLiteral("&Annuler"), canUndo, undoText));
    mnuAnnuler->setEnabled(canUndo);
    mnuRetablir->setText(caption(QStringLiteral("&Rétablir"), canRedo, stack->redoText()));
    mnuRetablir->setEnabled(canRedo);
}

void MainWindow::undoStep()
{
    // Typing on the scenario page not stored yet is the latest change: it becomes a step of
    // its own, and is the one taken back.
    storeScenarioPage();
    runHistoryStep([this] { mDocument->undo(); });
}

void MainWindow::redoStep()
{
    // Typing stored here is a new change, which leaves nothing to redo.
    storeScenarioPage();
    runHistoryStep([this] { mDocument->redo(); });
}

void MainWindow::runHistoryStep(const std::function<void()> &step)
{
    // The level the step changes, and whether in its cells; an insertion or a deletion moves
    // the levels, and the tree shows those.
    int changed = -1;
    bool cells = false;
    bool moved = false;
    const int shown
            = shownPage() == Page::Overview || shownPage() == Page::None ? -1 : store().CurLevel;
    {
        QObject watch;
        const auto note = [&](int level, bool inCells) {
            if (changed < 0) {
                changed = level;
                cells = inCells;
            }
        };
        connect(mDocument, &Document::levelChanged, &watch,
                [&](int level, Document::LevelParts parts) {
                    note(level, bool(parts & Document::LevelPart::Cells));
                });
        connect(mDocument, &Document::levelInserted, &watch, [&] { moved = true; });
        connect(mDocument, &Document::levelRemoved, &watch, [&] { moved = true; });
        step();
    }
    if (moved || changed < 0 || changed == shown)
        return;
    // An undo that changes a level out of sight shows it, as the user would otherwise not see
    // what was taken back: its map for cells, its level page for the decor and the scenario.
    // Showing it is no change of its own: no wall repair, which would empty the redo history,
    // and no rule box.
    const QScopedValueRollback<bool> quiet(mShowingStep, true);
    chooseNode(LevelTreeModel::keyOf(cells ? LevelTreeModel::Map : LevelTreeModel::Level,
                                     changed + 1));
}

void MainWindow::followDocument()
{
    connect(mDocument, &Document::levelChanged, this,
            [this](int level, Document::LevelParts parts) {
                using Part = Document::LevelPart;
                if (parts & Part::Cells)
                    onCellsChanged(level);
                if (parts & Part::Decor)
                    onDecorChanged(level);
                if (parts & (Part::ScenarioFlag | Part::ScenarioLines))
                    onScenarioChanged(level);
            });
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

    // Typing on the scenario page is the next step to take back while it is not stored. Its
    // first change is enough to know; whether later typing gave the stored text back is looked
    // at when the menu opens, not at every key.
    QTextDocument *typing = scenarioPage->ScenarioBox->document();
    connect(typing, &QTextDocument::modificationChanged, this, &MainWindow::updateEditMenu);
}

void MainWindow::showLevelCount()
{
    if (mNbLevelLabel)
        mNbLevelLabel->setText(QString::fromLatin1(store().NbLevel()));
}

void MainWindow::onCellsChanged(int level)
{
    // The level page's counts follow a stroke while it is painted, whichever page shows. The
    // map editor draws the map page itself.
    if (level == store().CurLevel)
        showLevelCounts();
}

void MainWindow::onDecorChanged(int level)
{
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
