#include "dialogscripts.h"
#include "windowfixture.h"
#include "windowparts.h"

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "scriptedprompter.h"
#include "shell/dialogs/findreplacedialog.h"
#include "shell/pages/levelfiltermodel.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/window/levelchoice.h"
#include "shell/window/levelclipboard.h"
#include "shell/window/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <QUndoStack>

#include <memory>

using namespace Vortalis;
using Vortalis::Testing::ScriptedPrompter;
using Vortalis::Testing::WindowFixture;
using namespace Vortalis::Testing;

namespace {

constexpr int kLevels = 10;

// Level i holds its mark i in a cell, decor i % 3 and, on even levels, a scenario; levels 3
// and 8 hold one trap each.
void fillLevels(LevelStore &store)
{
    store.blankAll();
    store.setLevelCount(kLevels);
    for (int level = 0; level < kLevels; ++level) {
        store.setCell(level, 2, 2, char('A' + level));
        store.setLevelDecor(level, level % 3);
        if (level % 2 == 0) {
            store.setLevelScenar(level, 1);
            store.setScenarLines(level, {" 4,\"histoire " + QByteArray::number(level) + '"'});
        }
    }
    store.setCell(3, 5, 5, 'k');
    store.setCell(8, 6, 6, 'k');
}

QList<int> marks(const MainWindow &window)
{
    QList<int> out;
    for (int level = 0; level < window.store().levelCount(); ++level)
        out << window.store().cell(level, 2, 2) - 'A';
    return out;
}

QList<int> asList(const std::vector<int> &levels)
{
    return QList<int>(levels.begin(), levels.end());
}

// The levels the overview's grid shows chosen.
QList<int> gridChoice(MainWindow &window)
{
    QList<int> out;
    for (const QModelIndex &row : overviewPage(window)->grid->selectionModel()->selectedIndexes())
        out << overviewPage(window)->levels()->levelOf(row);
    std::sort(out.begin(), out.end());
    return out;
}

// A click in a view as the user makes it, with the keys held.
void clickRow(QAbstractItemView &view, const QModelIndex &index, Qt::KeyboardModifiers keys)
{
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, keys, view.visualRect(index).center());
}

} // namespace

class TestLevelChoice : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        mFixture = std::make_unique<WindowFixture>();
        window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&window()));
        WindowFixture::setUpDocument(window(), fillLevels);
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { mFixture.reset(); }

    // Ctrl and Shift clicks in the tree choose levels, a map row standing for its level; the
    // grid shows the same choice and the page of the plain click stays on show.
    void treeClicksChooseLevels_data()
    {
        QTest::addColumn<QStringList>("clicks"); // "+" Ctrl, "^" Shift before a key
        QTest::addColumn<QList<int>>("chosen");
        QTest::newRow("plain click") << QStringList{"Niv 2"} << QList<int>{1};
        QTest::newRow("scattered")
                << QStringList{"Niv 2", "+Niv 5", "+Niv 8"} << QList<int>{1, 4, 7};
        QTest::newRow("one taken back")
                << QStringList{"Niv 2", "+Niv 5", "+Niv 2"} << QList<int>{4};
        QTest::newRow("a map row for its level")
                << QStringList{"Niv 2", "+Map 4"} << QList<int>{1, 3};
        QTest::newRow("a run") << QStringList{"Niv 3", "^Niv 6"} << QList<int>{2, 3, 4, 5};
    }
    void treeClicksChooseLevels()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, chosen);
        for (const QString &click : clicks) {
            const Qt::KeyboardModifiers keys = click.startsWith('+') ? Qt::ControlModifier
                    : click.startsWith('^')                          ? Qt::ShiftModifier
                                                                     : Qt::NoModifier;
            const QString key = keys == Qt::NoModifier ? click : click.mid(1);
            clickRow(*tree(window()), window().node(key), keys);
        }
        QCOMPARE(asList(window().levelChoice()->levels()), chosen);
        QCOMPARE(gridChoice(window()), chosen);
        QCOMPARE(window().shownPage(), MainWindow::Page::Level);
        // Only the plain click chose the level on show.
        QCOMPARE(int(window().store().CurLevel), clicks.constFirst().mid(4).toInt() - 1);
        if (chosen.size() >= 2) {
            QVERIFY(levelPage(window())->choiceLabel->isVisible());
            QVERIFY(levelPage(window())->choiceLabel->text().startsWith(
                    QStringLiteral("%1 niveaux choisis, dont ").arg(chosen.size())));
        }
    }

    // The overview's thumbnails choose the same way, and the tree follows; a level the search
    // hides stays chosen.
    void overviewClicksShareTheChoice()
    {
        window().showOverview();
        QListView &grid = *overviewPage(window())->grid;
        LevelFilterModel &rows = *overviewPage(window())->levels();
        clickRow(grid, rows.indexOfLevel(2), Qt::ControlModifier);
        clickRow(grid, rows.indexOfLevel(6), Qt::ControlModifier);
        clickRow(grid, rows.indexOfLevel(8), Qt::ShiftModifier);
        // The overview shows the current level chosen, level 1.
        const QList<int> chosen{0, 2, 6, 7, 8};
        QCOMPARE(window().shownPage(), MainWindow::Page::Overview);
        QCOMPARE(asList(window().levelChoice()->levels()), chosen);
        QCOMPARE(overviewPage(window())->choiceCount->text(),
                 QStringLiteral("5 niveaux choisis, dont 0 à corriger"));
        overviewPage(window())->search->setText(QStringLiteral("Niveau 007"));
        QCOMPARE(asList(window().levelChoice()->levels()), chosen);
        overviewPage(window())->search->clear();
        QCOMPARE(gridChoice(window()), chosen);
    }

    // Keys held for a command do not change the choice: Ctrl+E shows it as it is.
    void overviewByItsKeyKeepsTheChoice()
    {
        chooseLevels({1, 4, 7});
        QTest::keyClick(&window(), Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(window().shownPage(), MainWindow::Page::Overview);
        QCOMPARE(asList(window().levelChoice()->levels()), (QList<int>{1, 4, 7}));
    }

    void chooseEveryLevel()
    {
        Testing::action(window(), QStringLiteral("mnuChoisirTous"))->trigger();
        QCOMPARE(window().levelChoice()->count(), kLevels);
        QCOMPARE(Testing::action(window(), QStringLiteral("mnuChoisirTous"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+A")));
    }

    // Each command on the chosen levels is one step; Monter and Descendre move them as a
    // block, which stays chosen.
    void commandsOnTheChoice_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QString>("step");
        QTest::newRow("Supprimer")
                << "&Supprimer" << QList<int>{0, 2, 3, 5, 6, 8, 9} << "suppression de 3 niveaux";
        QTest::newRow("Dupliquer")
                << "&Dupliquer" << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 1, 4, 7, 8, 9}
                << "duplication de 3 niveaux";
        QTest::newRow("Monter") << "&Monter" << QList<int>{1, 4, 7, 0, 2, 3, 5, 6, 8, 9}
                                << "déplacement de 3 niveaux";
        QTest::newRow("Descendre") << "Des&cendre" << QList<int>{0, 2, 3, 5, 6, 8, 1, 4, 7, 9}
                                   << "déplacement de 3 niveaux";
    }
    void commandsOnTheChoice()
    {
        QFETCH(QString, item);
        QFETCH(QList<int>, order);
        QFETCH(QString, step);
        chooseLevels({1, 4, 7});
        const QByteArray before = MapFile::serialize(window().store());
        mFixture->prompter.answer(Prompter::Answer::Ok);
        levelsItem(item)->trigger();
        if (item == QLatin1String("&Supprimer")) {
            QCOMPARE(mFixture->prompter.texts(),
                     QStringList{QStringLiteral("Supprimer les 3 niveaux choisis ?")});
            // The rows that stood for them stand for other levels now: none is chosen.
            QCOMPARE(window().levelChoice()->count(), 0);
        }
        if (item == QLatin1String("&Dupliquer"))
            QCOMPARE(asList(window().levelChoice()->levels()), (QList<int>{1, 4, 7}));
        QCOMPARE(marks(window()), order);
        QCOMPARE(window().document().undoStack()->count(), 1);
        QCOMPARE(window().document().undoStack()->undoText(), step);
        if (item.contains(QLatin1String("onter")) || item.contains(QLatin1String("cendre"))) {
            QList<int> movedTo;
            for (const int mark : {1, 4, 7})
                movedTo << int(order.indexOf(mark));
            QCOMPARE(asList(window().levelChoice()->levels()), movedTo);
        }
        window().undoStep();
        QCOMPARE(MapFile::serialize(window().store()), before);
    }

    // With the overview on show no page gives way to a blank one: the tree's rows, which name
    // numbers, must still stand for the levels chosen, those the search hides among them, as
    // the thumbnails do.
    void stepsOnTheChoiceFromTheOverview()
    {
        window().showOverview();
        // The levels of decor 1: 1, 4 and 7.
        overviewPage(window())->search->setText(QStringLiteral("douves"));
        window().levelChoice()->choose({0, 1, 4});
        mFixture->prompter.answer(Prompter::Answer::Ok);
        levelsItem(QStringLiteral("&Supprimer"))->trigger();
        QCOMPARE(marks(window()), (QList<int>{2, 3, 5, 6, 7, 8, 9}));
        QCOMPARE(window().levelChoice()->count(), 0);
        QCOMPARE(gridChoice(window()), QList<int>());
        QCOMPARE(overviewPage(window())->shownCount->text(), QStringLiteral("1 niveau sur 7"));
        window().undoStep();
        QCOMPARE(window().levelChoice()->count(), 0);
        QCOMPARE(overviewPage(window())->shownCount->text(), QStringLiteral("3 niveaux sur 10"));

        window().levelChoice()->choose({2, 4});
        levelsItem(QStringLiteral("&Dupliquer"))->trigger();
        QCOMPARE(marks(window()), (QList<int>{0, 1, 2, 3, 4, 2, 4, 5, 6, 7, 8, 9}));
        QCOMPARE(asList(window().levelChoice()->levels()), (QList<int>{2, 4}));
        QCOMPARE(gridChoice(window()), QList<int>{4});
        window().undoStep();
        QCOMPARE(asList(window().levelChoice()->levels()), (QList<int>{2, 4}));
        QCOMPARE(mFixture->prompter.unexpected, 0);
    }

    void deletionOfTheChoiceCancelled()
    {
        chooseLevels({1, 4});
        mFixture->prompter.answer(Prompter::Answer::Cancel);
        Testing::action(window(), "mnuNiv", 1)->trigger();
        QCOMPARE(window().store().levelCount(), kLevels);
    }

    void copyOfTheChoice()
    {
        chooseLevels({7, 2});
        Testing::action(window(), QStringLiteral("mnuCopierNiveau"))->trigger();
        LevelStore copied;
        const MapFile::LoadResult read = window().levelClipboard->readLevels(copied);
        QVERIFY(read.accepted());
        QCOMPARE(copied.levelCount(), 2);
        QCOMPARE(copied.cell(0, 2, 2), 'C');
        QCOMPARE(copied.cell(1, 2, 2), 'H');
    }

    // Several levels dragged in the tree close up where they are dropped.
    void dragOfTheChoice_data()
    {
        QTest::addColumn<int>("onto"); // a level number; 0: below the last row
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("down onto a level") << 7 << QList<int>{0, 1, 2, 3, 5, 6, 4, 7, 8, 9};
        QTest::newRow("up onto a level") << 1 << QList<int>{4, 7, 0, 1, 2, 3, 5, 6, 8, 9};
        QTest::newRow("below the last") << 0 << QList<int>{0, 1, 2, 3, 5, 6, 8, 9, 4, 7};
    }
    void dragOfTheChoice()
    {
        QFETCH(int, onto);
        QFETCH(QList<int>, order);
        chooseLevels({4, 7});
        auto *model = static_cast<LevelTreeModel *>(tree(window())->model());
        std::unique_ptr<QMimeData> data(
                model->mimeData(tree(window())->selectionModel()->selectedIndexes()));
        QVERIFY(data);
        const QModelIndex parent
                = onto ? model->nodeIndex(LevelTreeModel::Level, onto) : QModelIndex();
        QVERIFY(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, parent));
        QCOMPARE(marks(window()), order);
        QCOMPARE(window().document().undoStack()->count(), 1);
    }

    // Thumbnails dragged in the overview move their levels as the tree does, through the
    // search's rows.
    void dragOfTheChoiceInTheOverview()
    {
        window().showOverview();
        QListView &grid = *overviewPage(window())->grid;
        LevelFilterModel &rows = *overviewPage(window())->levels();
        clickRow(grid, rows.indexOfLevel(4), Qt::ControlModifier);
        clickRow(grid, rows.indexOfLevel(7), Qt::ControlModifier);
        clickRow(grid, rows.indexOfLevel(0), Qt::ControlModifier); // the current level
        QCOMPARE(asList(window().levelChoice()->levels()), (QList<int>{4, 7}));
        std::unique_ptr<QMimeData> data(rows.mimeData(grid.selectionModel()->selectedIndexes()));
        QVERIFY(data);
        // As the view gives a drop onto a thumbnail: no row, no column.
        rows.dropMimeData(data.get(), Qt::MoveAction, -1, -1, rows.indexOfLevel(1));
        QCOMPARE(marks(window()), (QList<int>{0, 4, 7, 1, 2, 3, 5, 6, 8, 9}));
        QCOMPARE(asList(window().levelChoice()->levels()), (QList<int>{1, 2}));
        QCOMPARE(window().document().undoStack()->count(), 1);
    }

    // Chosen levels that differ show no decor and a box neither ticked nor clear; a choice
    // there sets them all, as one step.
    void levelPageOfADifferingChoice()
    {
        chooseLevels({1, 3, 4});
        QCOMPARE(window().shownPage(), MainWindow::Page::Level);
        QCOMPARE(cDecor(window())->currentIndex(), -1);
        QCOMPARE(cSenar(window())->checkState(), Qt::PartiallyChecked);

        cSenar(window())->click();
        QCOMPARE(cSenar(window())->checkState(), Qt::Checked);
        for (const int level : {1, 3, 4})
            QCOMPARE(int(window().store().levelScenar(level)), 1);
        QCOMPARE(window().document().undoStack()->undoText(),
                 QStringLiteral("ajout du scénario de 2 niveaux"));

        cDecor(window())->setCurrentIndex(5);
        for (const int level : {1, 3, 4})
            QCOMPARE(int(window().store().levelDecor(level)), 5);
        QCOMPARE(window().document().undoStack()->count(), 2);
        window().undoStep();
        QCOMPARE(cDecor(window())->currentIndex(), -1);
    }

    // The dialog tells what would change as the choices change, greys Remplacer when nothing
    // would, and the replace is one step.
    void findAndReplace()
    {
        chooseLevels({1, 3, 8});
        QStringList said;
        bool greyedWhenNothing = false;
        mFixture->prompter.onDialog([&](QDialog &dialog) {
            auto &d = dynamic_cast<FindReplaceDialog &>(dialog);
            d.findBox->setCurrentText(QStringLiteral("tireur d'elite"));
            greyedWhenNothing = !d.replaceButton->isEnabled();
            said << d.countLabel->text();
            d.findBox->setCurrentText(QStringLiteral("Piege"));
            d.replaceBox->setCurrentText(QStringLiteral("piege"));
            said << d.countLabel->text();
            d.replaceBox->setCurrentText(QStringLiteral("Vie"));
            said << d.countLabel->text();
            d.scopeOptions[FindReplaceDialog::ShownLevel]->click();
            said << d.countLabel->text();
            d.scopeOptions[FindReplaceDialog::WholeMap]->click();
            said << d.countLabel->text();
            d.replaceButton->click();
            return d.result();
        });
        Testing::action(window(), QStringLiteral("mnuChercherRemplacer"))->trigger();
        QVERIFY(greyedWhenNothing);
        QCOMPARE(said,
                 (QStringList{"aucune case",
                              "Chercher et remplacer par le même code (Piege) ne changerait rien",
                              "2 cases dans 2 niveaux", "aucune case", "2 cases dans 2 niveaux"}));
        QCOMPARE(window().store().cell(3, 5, 5), 'v');
        QCOMPARE(window().store().cell(8, 6, 6), 'v');
        QCOMPARE(window().document().undoStack()->undoText(),
                 QStringLiteral("remplacement de Piege par Vie, 2 cases"));
        window().undoStep();
        // An undo over several levels leaves the page on show.
        QCOMPARE(window().shownPage(), MainWindow::Page::Level);
        QCOMPARE(window().store().cell(3, 5, 5), 'k');
        QCOMPARE(window().store().cell(8, 6, 6), 'k');
    }

    // The chosen levels go to a map of their own, as Save writes one; the document's own file
    // is not taken for it.
    void exportOfTheChoice()
    {
        chooseLevels({2, 5});
        mFixture->prompter.onDialog(Vortalis::Testing::chooseFile(QStringLiteral("choix")));
        Testing::action(window(), QStringLiteral("mnuExporterChoisis"))->trigger();
        LevelStore expected;
        expected.blankAll();
        expected.setLevelCount(2);
        expected.putLevel(0, window().store().levelContent(2));
        expected.putLevel(1, window().store().levelContent(5));
        QCOMPARE(WindowFixture::readFile(QStringLiteral("choix.map")),
                 MapFile::serialize(expected));
        QVERIFY(window().store().Fichier.isEmpty());
        QCOMPARE(window().document().undoStack()->count(), 0);
    }

private:
    MainWindow &window() { return *mFixture->window; }
    QAction *levelsItem(const QString &caption)
    {
        for (QAction *a : menu(window(), "mnu_1")->actions()) {
            if (a->text() == caption)
                return a;
        }
        return nullptr;
    }
    // The level page of the first, then the others chosen with Ctrl.
    void chooseLevels(QList<int> levels)
    {
        std::sort(levels.begin(), levels.end());
        clickRow(*tree(window()), window().node(QStringLiteral("Niv %1").arg(levels[0] + 1)),
                 Qt::NoModifier);
        for (qsizetype k = 1; k < levels.size(); ++k)
            clickRow(*tree(window()), window().node(QStringLiteral("Niv %1").arg(levels[k] + 1)),
                     Qt::ControlModifier);
    }

    std::unique_ptr<WindowFixture> mFixture;
};

QTEST_MAIN(TestLevelChoice)
#include "tst_levelchoice.moc"
