#include "windowfixture.h"
#include "windowparts.h"

#include "editing/mappage.h"
#include "editing/rulecheck.h"
#include "shell/pages/choicelist.h"
#include "shell/pages/levelpage.h"

#include <QHelpEvent>
#include <QLabel>
#include <QSettings>
#include <QToolTip>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::levelPage;
using Vortalis::Testing::WindowFixture;
using Answer = Prompter::Answer;

namespace {

const QString kTeleporterA = QStringLiteral("Point de sortie du teleporteur A requis.");

const MapMarks &marksOf(const MainWindow &w)
{
    return w.mapEditor().mapPage()->preview().marks();
}

// Sends a mouse event to the map page at a cell.
void mouse(MapPage *page, QEvent::Type type, int row, int column, Qt::MouseButtons buttons)
{
    const QPointF local(20 * column + 12, 20 * row + 12);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, page->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &event);
}

// What the page shows at a pixel of its drawing area, marks included.
QColor shownAt(MapPage *page, QPoint area)
{
    return page->grab(QRect(area + QPoint(2, 2), QSize(1, 1))).toImage().pixel(0, 0);
}

// The tooltip a pause of the pointer over the cell brings.
QString tipAt(MapPage *page, int row, int column)
{
    // A tip hides a moment after it is told to.
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000))
        return QStringLiteral("(the previous tip stays)");
    const QPoint local(20 * column + 12, 20 * row + 12);
    QHelpEvent event(QEvent::ToolTip, local, page->mapToGlobal(local));
    QCoreApplication::sendEvent(page, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A map of `count` levels; `fill` gives the broken ones their cells.
void openMap(WindowFixture &f, int count, const std::function<void(LevelStore &)> &fill)
{
    WindowFixture::setUpDocument(*f.window, [&](LevelStore &store) {
        store.blankAll();
        store.setLevelCount(count);
        fill(store);
    });
}

} // namespace

class TestProblemMarks : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void marksFollowTheLevel();
    void marksCanBeTurnedOff();
    void fromTheLevelPageToTheCells();
    void nextAndPreviousProblem();
};

void TestProblemMarks::init()
{
    QSettings().remove(QStringLiteral("carte/montrerProblemes"));
    QSettings().remove(QStringLiteral("niveaux/signalerAvertissements"));
}

// A lone teleporter point painted: marked while the button is still down, with its message as
// tooltip; undo takes the mark away and redo brings it back. A shared column gets a band.
void TestProblemMarks::marksFollowTheLevel()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.click(QStringLiteral("Map 1"));
    MapPage *page = w.mapEditor().mapPage();
    QVERIFY(marksOf(w).isEmpty());

    action(w, "mnuObjTele", 1)->trigger();
    mouse(page, QEvent::MouseButtonPress, 6, 8, Qt::LeftButton);
    QCOMPARE(marksOf(w).problemCells, std::vector<QPoint>{QPoint(8, 6)});
    QCOMPARE(shownAt(page, QPoint(160, 120)), QColor(230, 0, 0));
    QCOMPARE(tipAt(page, 6, 8), kTeleporterA);
    QCOMPARE(tipAt(page, 6, 9), QString());
    // Its exit painted in the same stroke: nothing left to mark.
    action(w, "mnuObjTele", 2)->trigger();
    mouse(page, QEvent::MouseMove, 6, 9, Qt::LeftButton);
    QVERIFY(marksOf(w).isEmpty());
    f.prompter.answer(Answer::Ok);
    mouse(page, QEvent::MouseButtonRelease, 6, 9, Qt::NoButton);

    w.document().writeCells(0, {{qint8(6), qint8(9), ' '}}, QString());
    QCOMPARE(marksOf(w).problemCells, std::vector<QPoint>{QPoint(8, 6)});
    w.undoStep();
    QVERIFY(marksOf(w).isEmpty());
    QVERIFY(shownAt(page, QPoint(160, 120)) != QColor(230, 0, 0));
    w.redoStep();
    QCOMPARE(marksOf(w).problemCells, std::vector<QPoint>{QPoint(8, 6)});

    // Fire beside objects in the volcano: a band over the column, the message on any of its
    // cells; a key without a door is marked in orange.
    w.document().setDecor(0, Catalogue::kFireDecor);
    w.document().writeCells(
            0, {{qint8(3), qint8(20), 'f'}, {qint8(9), qint8(20), 'v'}, {qint8(15), qint8(4), 'c'}},
            QString());
    QCOMPARE(marksOf(w).bandColumns, 1u << 20);
    QCOMPARE(marksOf(w).problemCells,
             (std::vector<QPoint>{QPoint(20, 3), QPoint(20, 9), QPoint(8, 6)}));
    QCOMPARE(marksOf(w).warningCells, std::vector<QPoint>{QPoint(4, 15)});
    QCOMPARE(tipAt(page, 12, 20), RuleCheck::fireColumnMessage());
    QCOMPARE(tipAt(page, 15, 4), QStringLiteral("Clé sans porte"));
    QCOMPARE(shownAt(page, QPoint(80, 300)), QColor(255, 140, 0));
    QCOMPARE(f.prompter.unexpected, 0);
}

void TestProblemMarks::marksCanBeTurnedOff()
{
    {
        WindowFixture f;
        MainWindow &w = *f.window;
        openMap(f, 1, [](LevelStore &store) { store.setCell(0, 6, 8, '1'); });
        f.prompter.answer(Answer::Ok);
        f.click(QStringLiteral("Map 1"));
        QAction *item = action(w, QStringLiteral("mnuMontrer"));
        QCOMPARE(item->text(), QStringLiteral("M&ontrer les problèmes sur la carte"));
        QVERIFY(item->isChecked());
        QVERIFY(!marksOf(w).isEmpty());
        item->trigger();
        QVERIFY(marksOf(w).isEmpty());
        QCOMPARE(tipAt(w.mapEditor().mapPage(), 6, 8), QString());
        // Changes while off bring no marks either.
        w.document().writeCells(0, {{qint8(7), qint8(8), '1'}}, QString());
        QVERIFY(marksOf(w).isEmpty());
        QCOMPARE(f.prompter.unexpected, 0);
    }
    WindowFixture again;
    QAction *item = action(*again.window, QStringLiteral("mnuMontrer"));
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(QSettings().value(QStringLiteral("carte/montrerProblemes")).toBool());
}

// Enter on a message of the level page shows the map with the first cell of that problem or
// warning picked out for a moment.
void TestProblemMarks::fromTheLevelPageToTheCells()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    openMap(f, 2, [](LevelStore &store) {
        store.setCell(1, 4, 4, 'b');
        store.setCell(1, 9, 2, 'b');
        store.setCell(1, 12, 7, '1');
        store.setCell(1, 3, 25, 'p');
    });
    f.click(QStringLiteral("Niv 2"));
    LevelPage *page = levelPage(w);
    page->problemsList->setCurrentRow(1); // the teleporter
    f.prompter.answer(Answer::Ok);
    QTest::keyClick(page->problemsList, Qt::Key_Return);
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QCOMPARE(w.store().CurLevel, 1);
    QCOMPARE(marksOf(w).highlight, QPoint(7, 12));
    QCOMPARE(marksOf(w).problemCells.size(), size_t(3));
    QCOMPARE(marksOf(w).warningCells, std::vector<QPoint>{QPoint(25, 3)});
    QTRY_VERIFY_WITH_TIMEOUT(!marksOf(w).highlight, MapEditor::kHighlightMilliseconds + 1500);

    f.click(QStringLiteral("Niv 2"));
    QCOMPARE(itemTexts(page->warningsList), QStringList{QStringLiteral("Porte sans clé")});
    f.prompter.answer(Answer::Ok);
    QTest::keyClick(page->warningsList, Qt::Key_Return);
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QCOMPARE(marksOf(w).highlight, QPoint(25, 3));
    QCOMPARE(f.prompter.unexpected, 0);
}

// Levels 3, 40 and 999 want review, level 40 for a warning alone: the next and the previous one
// go round the map, each shown on its map page with its first cell picked out.
void TestProblemMarks::nextAndPreviousProblem()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    openMap(f, kLevelCapacity, [](LevelStore &store) {
        store.setCell(2, 5, 6, '2');
        store.setCell(39, 8, 9, 'c');
        store.setMapRow(998, 10, "m bb");
    });
    f.click(QStringLiteral("Map 1"));
    QAction *next = action(w, QStringLiteral("mnuProblemeSuivant"));
    QAction *previous = action(w, QStringLiteral("mnuProblemePrecedent"));
    QCOMPARE(next->shortcut(), QKeySequence(QStringLiteral("Ctrl+F8")));
    QCOMPARE(previous->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+F8")));

    struct Step
    {
        QAction *item;
        int level;
        QPoint first;
        bool box; // a level that breaks a rule is shown with its box, as its map node is
    };
    const Step steps[] = {
            {next, 2, QPoint(6, 5), true},        {next, 39, QPoint(9, 8), false},
            {next, 998, QPoint(2, 10), true},     {next, 2, QPoint(6, 5), true},
            {previous, 998, QPoint(2, 10), true}, {previous, 39, QPoint(9, 8), false},
    };
    for (const Step &step : steps) {
        const qsizetype before = f.prompter.messages.size();
        if (step.box)
            f.prompter.answer(Answer::Ok);
        step.item->trigger();
        QCOMPARE(w.shownPage(), MainWindow::Page::Map);
        QCOMPARE(w.store().CurLevel, step.level);
        QCOMPARE(marksOf(w).highlight, step.first);
        QCOMPARE(f.prompter.messages.size() - before, step.box ? 1 : 0);
    }
    // From the level page of the only level left to review, its own map; then no other.
    w.document().writeCells(2, {{qint8(5), qint8(6), ' '}}, QString());
    w.document().writeCells(998, {{qint8(10), qint8(2), ' '}}, QString());
    f.click(QStringLiteral("Niv 40"));
    next->trigger();
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QCOMPARE(w.store().CurLevel, 39);
    auto *notice = w.findChild<QLabel *>(QStringLiteral("windowNotice"));
    QVERIFY(notice && notice->isHidden());
    previous->trigger();
    QCOMPARE(w.store().CurLevel, 39);
    QVERIFY(!notice->isHidden());
    QCOMPARE(notice->text(), QStringLiteral("Aucun autre problème"));
    QTRY_VERIFY_WITH_TIMEOUT(notice->isHidden(), 5000);

    // With warnings off, nothing is left at all.
    action(w, QStringLiteral("mnuAvertissements"))->trigger();
    f.click(QStringLiteral("Map 1"));
    next->trigger();
    QCOMPARE(w.store().CurLevel, 0);
    QVERIFY(!notice->isHidden());
    action(w, QStringLiteral("mnuAvertissements"))->trigger();
    QCOMPARE(f.prompter.unexpected, 0);
}

QTEST_MAIN(TestProblemMarks)
#include "tst_problemmarks.moc"
