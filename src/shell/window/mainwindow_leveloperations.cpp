// Duplicating, moving, copying and pasting levels: the "&Niveaux" items after "&Supprimer",
// and the moves that a drag in the tree asks for.
#include "mainwindow.h"

#include "document/frenchcount.h"
#include "document/levelshift.h"
#include "levelclipboard.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

#include <memory>

namespace Vortalis {

void MainWindow::createLevelOperations()
{
    QMenu *menu = mnu[1];
    menu->addSeparator();
    const auto addItem = [this, menu](const QString &caption, const char *shortcut,
                                      void (MainWindow::*run)()) {
        QAction *action = menu->addAction(caption);
        if (*shortcut)
            action->setShortcut(
                    QKeySequence(QString::fromLatin1(shortcut), QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        if (run)
            connect(action, &QAction::triggered, this, run);
        return action;
    };
    mnuDupliquer = addItem(QStringLiteral("&Dupliquer"), "Ctrl+D", &MainWindow::duplicateLevel);
    mnuMonter = addItem(QStringLiteral("&Monter"), "Alt+Up", nullptr);
    mnuDescendre = addItem(QStringLiteral("Des&cendre"), "Alt+Down", nullptr);
    mnuCopierNiveau = addItem(QStringLiteral("Co&pier le niveau"), "", &MainWindow::copyLevel);
    mnuCollerNiveaux = addItem(QStringLiteral("Co&ller les niveaux"), "", &MainWindow::pasteLevels);
    mnuDupliquer->setObjectName(QStringLiteral("mnuDupliquer"));
    mnuMonter->setObjectName(QStringLiteral("mnuMonter"));
    mnuDescendre->setObjectName(QStringLiteral("mnuDescendre"));
    mnuCopierNiveau->setObjectName(QStringLiteral("mnuCopierNiveau"));
    mnuCollerNiveaux->setObjectName(QStringLiteral("mnuCollerNiveaux"));
    connect(mnuMonter, &QAction::triggered, this, [this] { moveCurrentLevel(-1); });
    connect(mnuDescendre, &QAction::triggered, this, [this] { moveCurrentLevel(1); });

    // A level row dragged onto another takes its place: the model asks the document, and the
    // view shows where the level would land.
    Tree->setDragDropMode(QAbstractItemView::InternalMove);
    Tree->setDefaultDropAction(Qt::MoveAction);
    Tree->setDropIndicatorShown(true);

    levelClipboard = new LevelClipboard(this);
    connect(levelClipboard, &LevelClipboard::changed, this, &MainWindow::updateLevelOperations);
    // Whether Coller les niveaux can do anything is worth a question only when it shows.
    connect(menu, &QMenu::aboutToShow, levelClipboard, &LevelClipboard::ask);
    connect(mTreeModel, &LevelTreeModel::levelMoveRequested, this,
            [this](int from, int to) { moveLevel(from - 1, to - 1); });
    connect(mThumbnails, &LevelThumbnailModel::levelsMoveRequested, this,
            [this](const std::vector<int> &levels, int to) {
                storeScenarioPage();
                mDocument->moveLevels(levels, to);
            });
    connect(mTreeModel, &LevelTreeModel::levelsMoveRequested, this,
            [this](const QList<int> &numbers, int to) {
                std::vector<int> levels;
                for (const int number : numbers)
                    levels.push_back(number - 1);
                storeScenarioPage();
                mDocument->moveLevels(levels, to);
            });
    connect(mDocument, &Document::levelMoved, this, &MainWindow::onLevelMoved);
    for (auto signal : {&Document::levelInserted, &Document::levelRemoved})
        connect(mDocument, signal, this, &MainWindow::updateLevelOperations);
    connect(mDocument, &Document::documentReplaced, this, &MainWindow::updateLevelOperations);
    updateLevelOperations();
}

int MainWindow::currentLevelIndex() const
{
    const int current = store().CurLevel;
    return current >= 0 && current < store().levelCount() ? current : -1;
}

void MainWindow::updateLevelOperations()
{
    // A step over several levels brings them up to date once, at its end.
    if (!mnuDupliquer || mDocument->inLevelBatch())
        return;
    const int count = store().levelCount();
    // The chosen levels, or the current one alone.
    const std::vector<int> chosen = chosenLevels();
    const bool any = !chosen.empty();
    // Duplicating a full map says why it cannot, as "&Nouveau" does.
    mnuDupliquer->setEnabled(any);
    mnuMonter->setEnabled(any && chosen.front() > 0);
    mnuDescendre->setEnabled(any && chosen.back() < count - 1);
    mnuCopierNiveau->setEnabled(any);
    mnuCollerNiveaux->setEnabled(levelClipboard->hasLevels());
    if (mnuExporterChoisis)
        mnuExporterChoisis->setEnabled(any);
}

namespace {

QString fullMapText(int count, int adding)
{
    return QStringLiteral("La carte compte déjà %1 : avec %2 de plus, elle dépasserait "
                          "le plus grand nombre possible, %3. La carte n'a pas été modifiée.")
            .arg(FrenchCount::of(count, QStringLiteral("niveau"), QStringLiteral("niveaux")))
            .arg(adding)
            .arg(kLevelCapacity);
}

} // namespace

void MainWindow::duplicateLevel()
{
    const std::vector<int> chosen = chosenLevels();
    if (chosen.size() >= 2) {
        const int count = store().levelCount();
        if (int(chosen.size()) > kLevelCapacity - count) {
            mPrompter.warn(fullMapText(count, int(chosen.size())));
            return;
        }
        storeScenarioPage();
        mDocument->duplicateLevels(chosen);
        return;
    }
    const int current = currentLevelIndex();
    if (current < 0)
        return;
    const int count = store().levelCount();
    if (count >= kLevelCapacity) {
        mPrompter.warn(fullMapText(count, 1));
        return;
    }
    // The copy takes the text on show with it.
    storeScenarioPage();
    const Page page = shownPage();
    if (mDocument->duplicateLevel(current))
        showNewLevel(current + 1, page);
}

void MainWindow::moveCurrentLevel(int places)
{
    const std::vector<int> chosen = chosenLevels();
    if (chosen.size() >= 2) {
        // The block closes up one place before the first of them, or after the last.
        const int moving = int(chosen.size());
        const int to = places < 0 ? chosen.front() - 1 : chosen.back() + 2 - moving;
        if (to < 0 || to > store().levelCount() - moving)
            return;
        storeScenarioPage();
        mDocument->moveLevels(chosen, to);
        return;
    }
    const int current = currentLevelIndex();
    if (current >= 0)
        moveLevel(current, current + places);
}

void MainWindow::moveLevel(int from, int to)
{
    // The text on show goes with its level.
    storeScenarioPage();
    mDocument->moveLevel(from, to);
}

void MainWindow::onLevelMoved(int from, int to)
{
    // CurLevel followed its level already; the scenario text on show does the same, and every
    // page keeps showing the level it showed.
    scenarioPage->followMove(from, to);
    if (mDocument->inLevelBatch()) {
        mBatchMoved = true;
        return;
    }
    // A drag in the tree made its row current at the press: the tree goes back to the node of
    // the page on show, so that what is highlighted is what painting and the commands act on.
    selectShownNode();
    updateLevelOperations();
}

void MainWindow::copyLevel()
{
    const std::vector<int> chosen = chosenLevels();
    if (chosen.size() >= 2) {
        storeScenarioPage();
        levelClipboard->copyLevels(*chosenLevelsStore(chosen), 0, int(chosen.size()));
        return;
    }
    const int current = currentLevelIndex();
    if (current < 0)
        return;
    storeScenarioPage();
    levelClipboard->copyLevels(store(), current, 1);
}

void MainWindow::pasteLevels()
{
    const int current = currentLevelIndex();
    const int count = store().levelCount();
    auto levels = std::make_unique<LevelStore>();
    const MapFile::LoadResult result = levelClipboard->readLevels(*levels);
    if (!result.accepted()) {
        mPrompter.inform(result.error);
        return;
    }
    const int adding = levels->levelCount() + result.droppedLevels;
    if (adding > kLevelCapacity - count) {
        mPrompter.warn(fullMapText(count, adding));
        return;
    }
    std::vector<LevelStore::LevelContent> contents;
    contents.reserve(size_t(levels->levelCount()));
    for (int level = 0; level < levels->levelCount(); ++level)
        contents.push_back(levels->detachedContent(level));
    storeScenarioPage();
    const Page page = shownPage();
    const int first = current >= 0 ? current + 1 : count;
    if (mDocument->insertLevels(first, std::move(contents)))
        showNewLevel(first, page);
    if (result.ignoredLines > 0) {
        const int ignored = result.ignoredLines;
        mPrompter.warn(QStringLiteral("%1 des niveaux collés %2.")
                               .arg(FrenchCount::of(ignored, QStringLiteral("ligne incorrecte"),
                                                    QStringLiteral("lignes incorrectes")),
                                    FrenchCount::agreeing(ignored, QStringLiteral("a été ignorée"),
                                                          QStringLiteral("ont été ignorées"))));
    }
}

} // namespace Vortalis
