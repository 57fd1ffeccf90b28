#include "windowfixture.h"

#include "editing/levelcounts.h"
#include "editing/mappage.h"
#include "shell/pages/levelfiltermodel.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltreemodel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStyleHints>
#include <QTextEdit>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::levelPage;
using Vortalis::Testing::overviewPage;
using Vortalis::Testing::scenarioPage;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;

namespace {

QStringList countTexts(const LevelPage &page)
{
    QStringList texts;
    for (const QLabel *label : page.countLabels)
        texts << label->text();
    return texts;
}

QList<int> shownNumbers(const OverviewPage &page)
{
    QList<int> numbers;
    for (int row = 0; row < page.levels()->rowCount(); ++row)
        numbers << page.levels()->levelOf(page.levels()->index(row, 0)) + 1;
    return numbers;
}

} // namespace

class TestOverview : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mFixture = std::make_unique<WindowFixture>();
        MainWindow &w = *mFixture->window;
        // Thirty levels, a decor each in turn; level 12 has a scenario.
        WindowFixture::writeMap(QStringLiteral("pack"), 30, {11});
        QVERIFY(w.readMapFile(QStringLiteral("pack")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    void cleanup() { mFixture.reset(); }

    void onlyThumbnailsInViewAreDrawn();
    void vueEnsembleShowsTheCurrentLevel();
    void thumbnailLeadsToItsMapPage();
    void searchAndCheckBoxNarrowTheGrid();
    void searchFieldKeepsItsEditingKeys();
    void changedLevelsAreMarkedUntilSaved();
    void theStartUpMapIsUnchanged();
    void levelPageCountsFollowAStroke();

private:
    std::unique_ptr<WindowFixture> mFixture;
};

void TestOverview::onlyThumbnailsInViewAreDrawn()
{
    MainWindow &w = *mFixture->window;
    QListView *grid = overviewPage(w)->grid;
    const LevelThumbnailModel &thumbnails = *w.levelThumbnails();
    QVERIFY(QTest::qWaitFor([&] { return thumbnails.drawnCount() > 0; }));
    // A screen holds three rows of three, the last one cut.
    QVERIFY(thumbnails.drawnCount() <= 9);
    const int onScreen = thumbnails.drawnCount();
    grid->scrollToBottom();
    grid->viewport()->repaint();
    QVERIFY(thumbnails.drawnCount() > onScreen);
    QVERIFY(thumbnails.drawnCount() <= 2 * onScreen);
    QCOMPARE(thumbnails.cache().count(), thumbnails.drawnCount());
}

void TestOverview::vueEnsembleShowsTheCurrentLevel()
{
    WindowFixture &f = *mFixture;
    MainWindow &w = *f.window;
    QListView *grid = overviewPage(w)->grid;
    f.click(QStringLiteral("Map 27"));
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
    const QModelIndex current = grid->currentIndex();
    QCOMPARE(overviewPage(w)->levels()->levelOf(current), 26);
    QVERIFY(grid->selectionModel()->isSelected(current));
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(current)));
    QVERIFY(grid->hasFocus());

    // The text typed on the scenario page is stored first, as a node click stores it.
    f.click(QStringLiteral("Scenar 12"));
    QTextEdit *box = scenarioPage(w)->ScenarioBox;
    box->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, QStringLiteral(" et la suite"));
    action(w, "mnuVueEnsemble")->trigger();
    QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
    QVERIFY(w.store().scenarLine(11, 0).contains("et la suite"));
    QCOMPARE(overviewPage(w)->levels()->levelOf(grid->currentIndex()), 11);
    QCOMPARE(f.prompter.unexpected, 0);
}

void TestOverview::thumbnailLeadsToItsMapPage()
{
    WindowFixture &f = *mFixture;
    MainWindow &w = *f.window;
    QListView *grid = overviewPage(w)->grid;
    w.document().setBrush('b');
    const QModelIndex third = overviewPage(w)->levels()->indexOfLevel(2);
    QVERIFY(QTest::qWaitFor([&] { return grid->visualRect(third).isValid(); }));
    const QPoint centre = grid->visualRect(third).center();
    const QByteArray before = w.store().levelCells(2).toByteArray();

    // The first click of a double click shows the map page; the rest of it lands there and
    // paints nothing.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QCOMPARE(w.store().CurLevel, 2);
    const QPoint onMap
            = w.mapEditor().mapPage()->mapFromGlobal(grid->viewport()->mapToGlobal(centre));
    QTest::mouseDClick(w.mapEditor().mapPage(), Qt::LeftButton, {}, onMap);
    QCOMPARE(w.store().levelCells(2).toByteArray(), before);

    // A click after the double click's time paints.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
    QTest::qWait(5);
    w.showOverview();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QTest::qWait(5);
    f.prompter.answer(Prompter::Answer::Ok);
    QTest::mouseClick(w.mapEditor().mapPage(), Qt::LeftButton, {}, onMap);
    QVERIFY(w.store().levelCells(2).toByteArray() != before);

    // Enter, and the arrow keys between thumbnails.
    w.showOverview();
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Down);
    f.prompter.answer(Prompter::Answer::Ok);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QVERIFY(w.store().CurLevel > 3);
    QCOMPARE(tree(w)->currentIndex(), w.node(QStringLiteral("Map %1").arg(w.store().CurLevel + 1)));
}

void TestOverview::searchAndCheckBoxNarrowTheGrid()
{
    WindowFixture &f = *mFixture;
    MainWindow &w = *f.window;
    OverviewPage &page = *overviewPage(w);
    // Two levels to mend: 5 (two bonuses) and 14 (fire outside the volcano).
    w.document().writeCells(4, {{3, 3, 'b'}, {3, 5, 'b'}}, QStringLiteral("rectangle"));
    w.document().writeCells(13, {{3, 3, 'f'}}, QStringLiteral("rectangle"));
    QVERIFY(page.shownCount->isHidden());

    // The volcano's levels, and the one told that fire belongs there.
    QTest::keyClicks(page.search, QStringLiteral("volcan"));
    QCOMPARE(shownNumbers(page), (QList<int>{3, 13, 14, 23}));
    QVERIFY(!page.shownCount->isHidden());
    QCOMPARE(page.shownCount->text(), QStringLiteral("4 niveaux sur 30"));
    page.faultyOnly->click();
    QCOMPARE(shownNumbers(page), QList<int>{14});
    QCOMPARE(page.shownCount->text(), QStringLiteral("1 niveau sur 30"));
    page.search->clear();
    QCOMPARE(shownNumbers(page), (QList<int>{5, 14}));
    // A level mended leaves the grid at once.
    w.document().undo();
    QCOMPARE(shownNumbers(page), QList<int>{5});
    page.search->setText(QStringLiteral("zzz"));
    QCOMPARE(page.shownCount->text(), QStringLiteral("0 niveau sur 30"));
    page.search->clear();
    page.faultyOnly->click();
    QVERIFY(page.shownCount->isHidden());
    QCOMPARE(page.levels()->rowCount(), 30);
    QCOMPARE(f.prompter.unexpected, 0);
}

// Each level changed, inserted or moved since the map was opened or saved is marked in the
// tree and the overview, and only they are shown on request; going back to the saved levels
// takes the marks away.
// The empty map the editor starts with is the user's untouched work, as after New: its level
// is not marked changed until it is.
void TestOverview::theStartUpMapIsUnchanged()
{
    mFixture = std::make_unique<WindowFixture>();
    MainWindow &w = *mFixture->window;
    const auto marked = [&w] {
        return w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, 1))
                       .data(LevelTreeModel::ChangedRole)
                       .toBool()
                || w.levelThumbnails()->index(0).data(LevelThumbnailModel::ChangedRole).toBool();
    };
    QCOMPARE(w.store().levelCount(), 1);
    QVERIFY(!w.document().isModified());
    QVERIFY(!marked());
    w.document().writeCells(0, {{3, 3, 'v'}}, QStringLiteral("trait"));
    QVERIFY(marked());
    w.document().undo();
    QVERIFY(!marked());
}

void TestOverview::changedLevelsAreMarkedUntilSaved()
{
    WindowFixture &f = *mFixture;
    MainWindow &w = *f.window;
    OverviewPage &page = *overviewPage(w);
    const auto marked = [&w] {
        QList<int> numbers;
        for (int number = 1; number <= w.store().levelCount(); ++number) {
            const bool inTree = w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, number))
                                        .data(LevelTreeModel::ChangedRole)
                                        .toBool();
            const bool inGrid = w.levelThumbnails()
                                        ->index(number - 1)
                                        .data(LevelThumbnailModel::ChangedRole)
                                        .toBool();
            if (inTree != inGrid)
                return QList<int>{-number};
            if (inTree)
                numbers << number;
        }
        return numbers;
    };
    QCOMPARE(marked(), QList<int>());
    page.changedOnly->click();
    QCOMPARE(shownNumbers(page), QList<int>());
    QCOMPARE(page.shownCount->text(), QStringLiteral("0 niveau sur 30"));

    // Level 5 painted, level 20 moved to place 2 (level 5 becomes 6), a level inserted at 10.
    w.document().writeCells(4, {{3, 3, 'v'}}, QStringLiteral("trait"));
    QVERIFY(w.document().moveLevel(19, 1));
    QVERIFY(w.document().insertLevel(9));
    QCOMPARE(marked(), (QList<int>{2, 6, 10}));
    QCOMPARE(shownNumbers(page), (QList<int>{2, 6, 10}));

    // Undone, the levels are as they were read.
    while (w.document().undo()) { }
    QCOMPARE(marked(), QList<int>());
    QCOMPARE(shownNumbers(page), QList<int>());

    // Saved, the changes are the file's; a change after that is marked until it is undone.
    while (w.document().redo()) { }
    QCOMPARE(marked(), (QList<int>{2, 6, 10}));
    w.document().setFileName(QStringLiteral("pack"));
    QCOMPARE(w.saveMap(false), MainWindow::SaveOutcome::Written);
    QCOMPARE(marked(), QList<int>());
    w.document().setDecor(0, 5);
    QCOMPARE(marked(), QList<int>{1});
    QCOMPARE(shownNumbers(page), QList<int>{1});
    w.document().undo();
    QCOMPARE(marked(), QList<int>());

    // New scenario lines stay marked through a cell change of the level and its undo.
    w.document().setScenarioLines(2, {QByteArrayLiteral("autre ligne")});
    w.document().writeCells(2, {{3, 3, 'v'}}, QStringLiteral("trait"));
    w.document().undo();
    QCOMPARE(marked(), QList<int>{3});
    w.document().undo();
    QCOMPARE(marked(), QList<int>());
    page.changedOnly->click();
    QCOMPARE(page.levels()->rowCount(), 31);
    QCOMPARE(f.prompter.unexpected, 0);
}

// The search is a text box: select all, paste and undo edit the search, not the map (Ctrl+A
// would leave for the map page, Ctrl+V choose a brush, Ctrl+Z take back a stroke).
void TestOverview::searchFieldKeepsItsEditingKeys()
{
    WindowFixture &f = *mFixture;
    MainWindow &w = *f.window;
    OverviewPage &page = *overviewPage(w);
    w.document().writeCells(4, {{3, 3, 'b'}}, QStringLiteral("rectangle"));
    page.search->setFocus();
    QTest::keyClicks(page.search, QStringLiteral("volcan"));
    QTest::keyClick(page.search, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
    QCOMPARE(page.search->selectedText(), QStringLiteral("volcan"));
    QApplication::clipboard()->setText(QStringLiteral("niveau"));
    QTest::keyClick(page.search, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(page.search->text(), QStringLiteral("niveau"));
    QTest::keyClick(page.search, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(page.search->text(), QStringLiteral("volcan"));
    QCOMPARE(w.store().cell(4, 3, 3), 'b');
    QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
    QCOMPARE(f.prompter.unexpected, 0);
}

void TestOverview::levelPageCountsFollowAStroke()
{
    WindowFixture &f = *mFixture;
    MainWindow &w = *f.window;
    LevelPage &page = *levelPage(w);
    w.document().writeCells(0, {{3, 3, '1'}, {4, 4, '2'}, {5, 5, 't'}},
                            QStringLiteral("rectangle"));
    f.click(QStringLiteral("Niv 1"));
    QCOMPARE(countTexts(page),
             QStringList({"Ennemis : 0 / 50", "Points de vision : 1 / 100", "Pièges : 0 / 50",
                          "Mines : 0 / 100", "Bonus : 0 / 1", "Téléporteur A : 2 points",
                          "Téléporteur B : 0 point", "Boules de feu : 0 (Volcan seulement)"}));
    for (const QLabel *label : page.countLabels) {
        QCOMPARE(label->accessibleName(), label->text());
        QVERIFY(!label->font().bold());
    }

    // Two bonuses while the button is still down: the count follows, marked.
    f.click(QStringLiteral("Map 1"));
    w.document().setBrush('b');
    w.mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, QPointF(105, 105));
    w.mapEditor().Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier, QPointF(125, 105));
    QLabel *bonus = page.countLabels[LevelCounts::Bonus];
    QCOMPARE(bonus->text(), QStringLiteral("Bonus : 2 / 1"));
    QVERIFY(bonus->font().bold());
    QCOMPARE(bonus->accessibleName(), bonus->text());
    QVERIFY(!bonus->accessibleDescription().isEmpty());
    f.prompter.answer(Prompter::Answer::Ok);
    w.mapEditor().Pict_MouseUp(2, Qt::LeftButton, Qt::NoModifier, QPointF(125, 105));
    w.undoStep();
    QCOMPARE(bonus->text(), QStringLiteral("Bonus : 0 / 1"));
    QVERIFY(!bonus->font().bold());

    // Its thumbnail follows too: drawn again, the level as it is now.
    const QModelIndex first = w.levelThumbnails()->index(0);
    const qint64 shown = qvariant_cast<QPixmap>(first.data(Qt::DecorationRole)).cacheKey();
    w.document().writeCells(0, {{10, 10, 'm'}}, QStringLiteral("rectangle"));
    QVERIFY(qvariant_cast<QPixmap>(first.data(Qt::DecorationRole)).cacheKey() != shown);
    QCOMPARE(f.prompter.unexpected, 0);
}

QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
