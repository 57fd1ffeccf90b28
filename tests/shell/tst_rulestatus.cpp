/*
 * Drives a main window through strokes, file opening, decor choices and menu actions, and after
 * each step compares what the tree, the level page and the overview grid say about the rules a
 * level breaks. Each test builds its own fixture, puts cells or a map file into it, and reads the
 * views back through their models and widgets. Where a step opens a box or a dialog, its answer is
 * queued on the fixture's prompter beforehand, because the step does not return until the box is
 * answered. Level numbers in the tree and in messages count from 1, while the store and the
 * document count from 0.
 */
#include "windowfixture.h"

#include "editing/rulecheck.h"
#include "shell/dialogs/fichiers.h"
#include "shell/pages/choicelist.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/tree/treeicons.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::cDecor;
using Vortalis::Testing::levelPage;
using Vortalis::Testing::overviewPage;
using Vortalis::Testing::tree;
using Vortalis::Testing::WindowFixture;
using Answer = Prompter::Answer;

namespace {

// Compared word for word with list entries, tooltips, accessible descriptions and boxes, so a
// change of wording in the rule check has to be made here too.
const QString kBonus = QStringLiteral("Un seul niveau bonus est autorisé");
const QString kFire = QStringLiteral("Le feu n'est permis que dans les niveaux le volcan");

// What the tree shows on the level row of a level number.
struct LevelRow
{
    // True when the row's icon is, pixel for pixel, the picture of a broken rule.
    bool warns = false;
    // Kept as a QVariant because a row with no tooltip at all must be told from one whose tooltip
    // is an empty string.
    QVariant tooltip;
    QString description;
};

LevelRow levelRow(const MainWindow &w, int number)
{
    const QModelIndex index = w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, number));
    // QIcon has no equality operator, so the icon is drawn to an image and compared by pixels. It
    // is drawn at kSize because images of different sizes are never equal.
    const QImage picture = qvariant_cast<QIcon>(index.data(Qt::DecorationRole))
                                   .pixmap(TreeIcons::kSize)
                                   .toImage();
    return {picture == TreeIcons::alerte().toImage(), index.data(Qt::ToolTipRole),
            index.data(Qt::AccessibleDescriptionRole).toString()};
}

// A row that tells the messages, or the plain row of a level that breaks nothing.
void checkRow(const MainWindow &w, int number, const QStringList &problems)
{
    const LevelRow row = levelRow(w, number);
    const QString where = QStringLiteral("Niveau %1").arg(number);
    // A failed check returns from this helper alone: the calling test is marked as failed but goes
    // on to its next step.
    QVERIFY2(row.warns == !problems.isEmpty(), qPrintable(where));
    // A level that breaks nothing must have no tooltip, not an empty one. Two problems make one
    // text of two lines, in the order of the list.
    if (problems.isEmpty())
        QVERIFY2(!row.tooltip.isValid(), qPrintable(where));
    else
        QCOMPARE(row.tooltip.toString(), problems.join('\n'));
    // This needs no case of its own: joining an empty list gives an empty string, which is also
    // what an absent description converts to.
    QCOMPARE(row.description, problems.join('\n'));
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

class TestRuleStatus : public QObject
{
    Q_OBJECT
private slots:
    void treeAndLevelPageFollowStrokeAndDeletion();
    void levelPageFollowsTheDecor();
    void overviewAfterStartUpOpenAndNew();
    void accessibleTreeTellsTheProblems();
    void warningsHaveAMarkOfTheirOwn();
};

void TestRuleStatus::treeAndLevelPageFollowStrokeAndDeletion()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    WindowFixture::writeMap(QStringLiteral("three"), 3);
    QVERIFY(w.readMapFile(QStringLiteral("three")));
    // The map starts with no faults, so a mark seen later comes from the strokes below.
    for (int number = 1; number <= 3; ++number)
        checkRow(w, number, {});

    // Two bonuses painted on level 2: the row warns while the button is still down.
    f.click(QStringLiteral("Map 2"));
    // One 'b' is allowed and two are not. The press lays the first, so level 2 stays plain, and
    // the move 20 pixels to the right lays the second, which must mark the row at once.
    w.document().setBrush('b');
    w.mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, QPointF(105, 105));
    checkRow(w, 2, {});
    w.mapEditor().Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier, QPointF(125, 105));
    checkRow(w, 2, {kBonus});
    // A map row tells nothing of its own: only a cut text is shown whole by the tree.
    QVERIFY(!w.node(LevelTreeModel::keyOf(LevelTreeModel::Map, 2)).data(Qt::ToolTipRole).isValid());
    // The release still tells in its box.
    const int before = f.prompter.messages.size();
    // Queued before the release, since the box opens inside Pict_MouseUp.
    f.prompter.answer(Answer::Ok);
    w.mapEditor().Pict_MouseUp(2, Qt::LeftButton, Qt::NoModifier, QPointF(125, 105));
    // Skipping the boxes counted before the release leaves exactly one, holding the one message.
    QCOMPARE(f.prompter.texts().mid(before), QStringList{RuleCheck::report({kBonus})});
    // Undo and redo of the stroke take the mark away and bring it back, with no box.
    w.undoStep();
    checkRow(w, 2, {});
    w.redoStep();
    checkRow(w, 2, {kBonus});
    // The list is still one entry long, so neither undoStep nor redoStep opened a box.
    QCOMPARE(f.prompter.texts().mid(before), QStringList{RuleCheck::report({kBonus})});

    // The level page lists the same; Enter on a message shows the map page with its box.
    f.click(QStringLiteral("Niv 1"));
    // A level without faults shows one line saying so instead of an empty list.
    QCOMPARE(itemTexts(levelPage(w)->problemsList), QStringList{QStringLiteral("Aucun problème")});
    // Shown as plain text, not as a chosen entry.
    QCOMPARE(levelPage(w)->problemsList->item(0)->flags(), Qt::ItemIsEnabled);
    QVERIFY(levelPage(w)->problemsList->selectedItems().isEmpty());
    f.click(QStringLiteral("Niv 2"));
    QCOMPARE(levelPage(w)->problemsList->accessibleName(), QStringLiteral("Problèmes"));
    QCOMPARE(itemTexts(levelPage(w)->problemsList), QStringList{kBonus});
    f.prompter.answer(Answer::Ok);
    QTest::keyClick(levelPage(w)->problemsList, Qt::Key_Return);
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    // CurLevel counts from 0, so 1 is the level that the tree calls 2.
    QCOMPARE(w.store().CurLevel, 1);
    QCOMPARE(tree(w)->currentIndex(), w.node(LevelTreeModel::keyOf(LevelTreeModel::Map, 2)));
    // The box at index `before` came from the release, so one more is skipped to leave only the
    // box of this visit to the map.
    QCOMPARE(f.prompter.texts().mid(before + 1), QStringList{RuleCheck::report({kBonus})});

    // Deleting level 1: the faulty level keeps its status in its new row.
    f.click(QStringLiteral("Niv 1"));
    f.prompter.answer(Answer::Ok);
    // Level 2 becomes level 1 and level 3 becomes level 2. A status remembered by number instead
    // of by level would leave the mark on row 2.
    w.deleteLevel();
    QCOMPARE(w.store().levelCount(), 2);
    checkRow(w, 1, {kBonus});
    checkRow(w, 2, {});
    QCOMPARE(f.prompter.unexpected, 0);
}

void TestRuleStatus::levelPageFollowsTheDecor()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    // Index 0 is level 1. The fire is written straight into the document, so there is no mouse
    // release to open a box and no answer is queued for it.
    w.document().writeCells(0, {{5, 5, 'f'}}, QString());
    f.click(QStringLiteral("Niv 1"));
    // Each choice of a decor tells of the fire anew.
    f.prompter.answer(Answer::Ok);
    // Only the decor changes here, not the cells: the fire already on the map is judged against
    // the new choice. Entry 5 is a decor where fire is forbidden.
    cDecor(w)->setCurrentIndex(5);
    QCOMPARE(itemTexts(levelPage(w)->problemsList), QStringList{kFire});
    checkRow(w, 1, {kFire});
    // No answer is queued for this choice, because a decor that allows fire must open no box.
    cDecor(w)->setCurrentIndex(Catalogue::kFireDecor);
    QCOMPARE(itemTexts(levelPage(w)->problemsList), QStringList{QStringLiteral("Aucun problème")});
    checkRow(w, 1, {});
    QCOMPARE(f.prompter.unexpected, 0);
}

void TestRuleStatus::overviewAfterStartUpOpenAndNew()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    OverviewPage &page = *overviewPage(w);
    // Reads the labels at each call, so the same lambda serves at start-up, after opening a file
    // and after a new map.
    auto texts = [&page] {
        return QStringList{page.fileName->text(), page.levelCount->text(),
                           page.faultyCount->text()};
    };
    // Taken once and used to the end of the test, so the page must refill this model rather than
    // replace it when another map arrives.
    QAbstractItemModel *grid = page.grid->model();
    // Gives level numbers, not rows: a mark on row 1 is reported as 2. This holds only while the
    // grid is unfiltered, when row and level number go together.
    auto marked = [grid] {
        QList<int> numbers;
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->index(row, 0).data(LevelThumbnailModel::HasProblemsRole).toBool())
                numbers << row + 1;
        }
        return numbers;
    };
    QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
    // French keeps the singular for zero and one, hence "0 niveau" here and "5 niveaux" further
    // down.
    QCOMPARE(texts(), (QStringList{"sans nom", "1 niveau", "0 niveau à corriger"}));
    QCOMPARE(page.grid->accessibleName(), QStringLiteral("Niveaux"));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(marked(), QList<int>{});

    // Levels 2 and 4 break rules; level 4 two of them.
    LevelStore store;
    store.blankAll();
    store.setLevelCount(5);
    // Index 1 is level 2, with two bonuses. Index 3 is level 4, with two bonuses and a fire, so it
    // breaks two rules but counts once: the overview must say 2 levels, not 3.
    store.setMapRow(1, 4, "m b b");
    store.setMapRow(3, 4, "m b b f");
    WindowFixture::writeFile(QStringLiteral("pack.map"), MapFile::serialize(store));
    f.prompter.answer(Answer::Ok);
    // Plays the user in the file dialog: types the name without its extension, clicks the button
    // and hands back the result that the click left. It must be set before the action is
    // triggered, since the dialog runs inside trigger(). The cast to a reference throws if some
    // other dialog opens.
    f.prompter.onDialog([](QDialog &d) {
        auto &chooser = dynamic_cast<Fichiers &>(d);
        chooser.Text1->setText(QStringLiteral("pack"));
        chooser.Command1[0]->click();
        return d.result();
    });
    action(w, "mnuFile", 1)->trigger();
    QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
    QCOMPARE(texts(), (QStringList{"pack.map", "5 niveaux", "2 niveaux à corriger"}));
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(marked(), (QList<int>{2, 4}));
    // Row 3 of the grid is level 4, its number padded to three digits.
    QCOMPARE(grid->index(3, 0).data(Qt::DisplayRole).toString(), QStringLiteral("Niveau 004"));
    // The first line is there for a level without faults as well, as row 0 shows below; the
    // problems follow it, one to a line.
    QCOMPARE(grid->index(3, 0).data(Qt::ToolTipRole).toString(),
             QStringList({"Chateau", kBonus, kFire}).join('\n'));
    QCOMPARE(grid->index(3, 0).data(Qt::AccessibleDescriptionRole).toString(),
             QStringList({"Chateau", kBonus, kFire}).join('\n'));
    QCOMPARE(grid->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Chateau"));
    checkRow(w, 4, {kBonus, kFire});

    // Enter shows the level's map page, with the map page's box.
    page.grid->setCurrentIndex(grid->index(3, 0));
    f.prompter.answer(Answer::Ok);
    QTest::keyClick(page.grid, Qt::Key_Enter);
    QCOMPARE(w.shownPage(), MainWindow::Page::Map);
    QCOMPARE(w.store().CurLevel, 3);
    QCOMPARE(tree(w)->currentIndex(), w.node(LevelTreeModel::keyOf(LevelTreeModel::Map, 4)));
    // Both broken rules are told in a single box.
    QCOMPARE(f.prompter.texts().last(), RuleCheck::report({kBonus, kFire}));

    f.prompter.answer(Answer::Ok);
    action(w, "mnuFile", 0)->trigger();
    QCOMPARE(w.shownPage(), MainWindow::Page::Overview);
    // The same texts as at start-up: nothing of the five levels just opened may linger.
    QCOMPARE(texts(), (QStringList{"sans nom", "1 niveau", "0 niveau à corriger"}));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(f.prompter.unexpected, 0);
}

// Assistive technology reads the tree through Qt's own interfaces: a tree with the table
// interface, each level row telling its problems as its description.
void TestRuleStatus::accessibleTreeTellsTheProblems()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    WindowFixture::writeMap(QStringLiteral("three"), 3);
    QVERIFY(w.readMapFile(QStringLiteral("three")));
    // Index 1 is level 2. Two bonuses in it give exactly one problem to read out.
    w.document().writeCells(1, {{2, 2, 'b'}, {2, 3, 'b'}}, QString());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The new variable already hides the imported tree() within its own initializer, so the helper
    // must be called by its full name.
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(Vortalis::Testing::tree(w));
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    QCOMPARE(tree->text(QAccessible::Name), QStringLiteral("Niveaux"));
    QVERIFY(tree->tableInterface());
    QHash<QString, QString> descriptions;
    for (int i = 0; i < tree->childCount(); ++i) {
        // A child may be null or have another role, such as a header cell; only tree items are
        // gathered, by name.
        QAccessibleInterface *row = tree->child(i);
        if (row && row->role() == QAccessible::TreeItem)
            descriptions.insert(row->text(QAccessible::Name), row->text(QAccessible::Description));
    }
    QCOMPARE(descriptions.value(QStringLiteral("Niveau 002")), kBonus);
    // value() returns an empty string for a missing key too, so the row must be known to exist
    // before its empty description proves anything.
    QVERIFY(descriptions.contains(QStringLiteral("Niveau 001")));
    QCOMPARE(descriptions.value(QStringLiteral("Niveau 001")), QString());
    QCOMPARE(descriptions.value(QStringLiteral("Carte 002")), QString());
}

// A level with warnings alone is marked in orange wherever a rule broken is marked in red, is
// never counted as one, and loses its mark while warnings are off; the choice is kept.
void TestRuleStatus::warningsHaveAMarkOfTheirOwn()
{
    // The warning for a 'c' in a level that has no 'p'.
    const QString key = QStringLiteral("Clé sans porte");
    WindowFixture f;
    MainWindow &w = *f.window;
    WindowFixture::writeMap(QStringLiteral("three"), 3);
    QVERIFY(w.readMapFile(QStringLiteral("three")));
    // Level 2 gets a key without a door, a warning alone. Level 3 gets two bonuses and a door
    // without a key, so it has a broken rule and a warning at once.
    w.document().writeCells(1, {{4, 4, 'c'}}, QString());
    w.document().writeCells(2, {{2, 2, 'b'}, {2, 3, 'b'}, {5, 5, 'p'}}, QString());
    auto treeMark = [&w](int number) {
        const QModelIndex index = w.node(LevelTreeModel::keyOf(LevelTreeModel::Level, number));
        const QImage picture = qvariant_cast<QIcon>(index.data(Qt::DecorationRole))
                                       .pixmap(TreeIcons::kSize)
                                       .toImage();
        // The order of the tests does not matter to the result, as an icon can equal only one of
        // two different pictures; any other icon counts as "none".
        if (picture == TreeIcons::alerte().toImage())
            return QStringLiteral("red");
        return picture == TreeIcons::avertissement().toImage() ? QStringLiteral("orange")
                                                               : QStringLiteral("none");
    };
    QCOMPARE(treeMark(1), QStringLiteral("none"));
    QCOMPARE(treeMark(2), QStringLiteral("orange"));
    // A rule broken wins the picture; the tooltip tells both, the rule first.
    QCOMPARE(treeMark(3), QStringLiteral("red"));
    QCOMPARE(w.node(QStringLiteral("Niv 3")).data(Qt::ToolTipRole).toString(),
             kBonus + QStringLiteral("\nPorte sans clé"));

    f.click(QStringLiteral("Niv 2"));
    // Warnings have a list of their own, so the problems list still says that there is none.
    QCOMPARE(itemTexts(levelPage(w)->problemsList), QStringList{QStringLiteral("Aucun problème")});
    QCOMPARE(itemTexts(levelPage(w)->warningsList), QStringList{key});
    QCOMPARE(levelPage(w)->warningsList->accessibleName(), QStringLiteral("Avertissements"));
    f.click(QStringLiteral("Niv 1"));
    QCOMPARE(itemTexts(levelPage(w)->warningsList),
             QStringList{QStringLiteral("Aucun avertissement")});

    w.showOverview();
    OverviewPage &page = *overviewPage(w);
    // Level 3 is counted in both labels: it alone breaks a rule, while levels 2 and 3 both carry a
    // warning.
    QCOMPARE(page.faultyCount->text(), QStringLiteral("1 niveau à corriger"));
    QCOMPARE(page.warnedCount->text(), QStringLiteral("2 niveaux avec des avertissements"));
    QAbstractItemModel *grid = page.grid->model();
    QVERIFY(grid->index(1, 0).data(LevelThumbnailModel::HasWarningsRole).toBool());
    QVERIFY(!grid->index(1, 0).data(LevelThumbnailModel::HasProblemsRole).toBool());
    QCOMPARE(grid->index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Douves\n") + key);
    // Leaves the levels with a problem or a warning, here 2 and 3, so row 0 now stands for level
    // 2.
    page.reviewOnly->click();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("Niveau 002"));
    page.faultyOnly->click();
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("Niveau 003"));
    // The second click takes this filter off again; the review filter stays on and matters for the
    // row count once warnings are off.
    page.faultyOnly->click();
    // The search finds the warnings' words too.
    page.search->setText(QStringLiteral("sans porte"));
    QCOMPARE(grid->rowCount(), 1);
    page.search->clear();

    auto *reportWarnings = w.findChild<QAction *>(QStringLiteral("mnuAvertissements"));
    // Warnings are reported by default, so the trigger below turns them off.
    QVERIFY(reportWarnings && reportWarnings->isChecked());
    QCOMPARE(reportWarnings->text(), QStringLiteral("Signaler les &avertissements"));
    reportWarnings->trigger();
    QCOMPARE(treeMark(2), QStringLiteral("none"));
    // Only the warning's line goes; the broken rule stays in the tooltip.
    QCOMPARE(w.node(QStringLiteral("Niv 3")).data(Qt::ToolTipRole).toString(), kBonus);
    QCOMPARE(grid->rowCount(), 1); // the level to mend alone is left to review
    QVERIFY(page.warnedCount->isHidden());
    f.click(QStringLiteral("Niv 2"));
    QVERIFY(levelPage(w)->warningsList->isHidden());
    {
        // A second window, built while the first still lives, must start with the choice made in
        // the first.
        WindowFixture again;
        auto *kept = again.window->findChild<QAction *>(QStringLiteral("mnuAvertissements"));
        QVERIFY(!kept->isChecked());
        QVERIFY(!again.window->levelStatus().warningsReported());
        // The choice outlives the window, so it is switched back on here, or later windows would
        // start without warnings.
        kept->trigger();
    }
    QCOMPARE(f.prompter.unexpected, 0);
}

// The class is declared in a .cpp file, so its generated meta-object code must be included after
// it.
QTEST_MAIN(TestRuleStatus)
#include "tst_rulestatus.moc"
