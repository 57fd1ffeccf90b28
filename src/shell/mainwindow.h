#pragma once

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "editing/fixedseedrandom.h"
#include "editing/levelstatus.h"
#include "editing/mapstroke.h"
#include "shell/prompter.h"

#include <QImage>
#include <QMainWindow>

#include <array>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QModelIndex;
class QTreeView;

namespace Vortalis {

class LevelPage;
class LevelTreeModel;
class MapPage;
class MailClient;
class ScenarioPage;
class MenuShortcutFilter;
class OverviewPage;

// The editor's one top-level window. It owns the document for the whole run, lists its levels
// in the tree and shows one of four pages beside it. Its operations are split by topic over
// several files (mainwindow_*.cpp).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Prompter &prompter, QWidget *parent = nullptr);
    ~MainWindow() override;

    LevelStore &store() { return mStore; }
    const LevelStore &store() const { return mStore; }
    Prompter &prompter() { return mPrompter; }

    // Controls, under the names the rest of the editor uses.
    QTreeView *Tree = nullptr;
    std::array<QWidget *, 4> Pict{}; // 0 blank, 1 level page, 2 map page, 3 scenario page
    OverviewPage *overviewPage = nullptr; // Pict[0]
    LevelPage *levelPage = nullptr;
    QComboBox *cDecor = nullptr; // on the level page
    QCheckBox *cSenar = nullptr; // on the level page
    QImage Tiles; // "tiles.bmp"; null when it could not be read

    std::array<QMenu *, 4> mnu{};
    std::array<QAction *, 8> mnuFile{};
    std::array<QAction *, 2> mnuNiv{};
    std::array<QAction *, 16> mnuObj{}; // index 0 unused
    std::array<QAction *, 2> mnuObjGarde{};
    std::array<QAction *, 5> mnuObjTele{}; // index 0 unused
    std::array<QAction *, 3> mnuPinceau{};

    // --- Public operations of the window ---
    void ReDrawMap(); // mainwindow_map.cpp
    void SaveTxt(); // mainwindow_scenario.cpp
    void LoadTxt(); // mainwindow_scenario.cpp
    void MarkerNouvNiv();
    bool Enregistre(const QString &path, QString *error);
    // Stores the scenario page's text into the current level when that page is on show.
    void storeScenarioPage();
    void insertLevel(); // mainwindow_levels.cpp
    void deleteLevel(); // mainwindow_levels.cpp
    void sendMap(); // mainwindow_mail.cpp

    // --- Tree ---
    static QString levelKey(int number);
    static QString mapKey(int number);
    static QString scenarioKey(int number);
    // Invalid when the tree does not list the node.
    QModelIndex node(const QString &key) const;
    QString nodeKey(const QModelIndex &index) const;
    // Adds the scenario node under its level node and makes it visible; an existing node is
    // only made visible.
    void addScenarioNode(int number);
    void removeScenarioNode(int number); // a missing node is ignored
    // Gives exactly the levels 1..count whose flag is 1 a scenario node and makes each visible;
    // the tree lists levels 1..count afterwards.
    void rebuildScenarioNodes();
    // Removes the map, scenario and level nodes of the last level listed; any other number is
    // ignored, as the tree always lists levels 1..count.
    void removeLevelNodes(int number);
    // Lists exactly the levels 1..count in the tree, with their scenario nodes.
    void rebuildTree();

    // --- Pages ---
    void showPage(int index); // hides the other pages
    // After New and Open: the blank page, and no node chosen, as nothing of the previous
    // document may stay on show.
    void showBlankPage();
    int shownPage() const; // -1 when none is on show

    // Bumped each time the document is replaced (New, Open), so that text shown from a previous
    // document can be told apart.
    quint64 documentGeneration() const { return mDocumentGeneration; }

    // --- Node click ---
    void onNodeClicked(const QModelIndex &index);
    void onNodeClicked(const QString &key);

    // --- Menus ---
    void mnuFile_Click(int index);
    void mnuNiv_Click(int index);
    void mnuObj_Click(int index);
    void mnuObjGarde_Click(int index);
    void mnuObjTele_Click(int index);
    void mnuPinceau_Click(int index);

    // --- Level page (mainwindow_levelpage.cpp) ---
    void cDecor_Click(int index);
    void cSenar_Click();

    // --- File commands (mainwindow_file.cpp) ---
    enum class SaveOutcome { Written, NotWritten, Failed };
    void newMap();
    void openMap();
    SaveOutcome saveMap(bool askName);
    // Open's reading of the file of a name into the document and the tree, with its messages;
    // false when the file was not read and the document is as it was.
    bool readMapFile(const QString &name);
    // Shows the chooser with the caption; afterwards Fichier holds its outcome.
    void showChooser(const QString &caption);
    // Empties the document and the tree (count 0, every level blank). While a file is read the
    // tree waits and lists the new document once it is read.
    void clearDocument();

    // --- Exit ---
    // Runs the exit sequence; false when the window stays open.
    bool requestExit();
    // Where the hand-off file goes, relative to the current directory.
    QString handOffPath = QStringLiteral("../Vortalis.tmp");
    // Ends the program once the hand-off file is written; tests replace it.
    std::function<void()> endProgram;

    // --- Map page (mainwindow_map.cpp) ---
    MapPage *mapPage = nullptr; // Pict[2]
    QWidget *createMapPage();
    // Painting draws its chances and box colours from here; tests put in their own.
    void setRandomSource(RandomSource &random) { mStroke.setRandomSource(random); }
    // What ReDrawMap draws with: Tiles, or the built-in sheet when "tiles.bmp" could not be read.
    const QImage &drawingSheet() const;
    // Mouse events of the pages, in the drawing area's coordinates; only the map page reacts.
    void Pict_MouseDown(int index, int button, Qt::KeyboardModifiers shift, QPointF position);
    void Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers shift, QPointF position);
    void Pict_MouseUp(int index, int button, Qt::KeyboardModifiers shift, QPointF position);

private:
    FixedSeedRandom mRandom;
    MapStroke mStroke{mRandom};

public:
    // --- Scenario page (mainwindow_scenario.cpp, mainwindow_levels.cpp) ---
    ScenarioPage *scenarioPage = nullptr; // Pict[3]
    // After an insertion or deletion that gives the current index another level: the page on
    // show gives way to the blank page and the scenario text is bound to no level any more.
    void leaveMovedLevel();

    // --- Rule status (mainwindow_status.cpp) ---
    const LevelStatus &levelStatus() const { return mStatus; }
    // Shows the document as it is now on the blank page.
    void refreshOverview();
    // Shows what the current level breaks in the level page's list.
    void showLevelProblems();

    // --- Mail (mainwindow_mail.cpp) ---
    // The mail client the send command uses; null: the editor's own, set up by vortalis.ini.
    // Not owned.
    MailClient *mailClient = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createTree();
    void createPages();
    void startUp();
    // Makes the map or scenario node of a level visible: its level node is expanded and the
    // tree scrolled to it. While the tree waits it is only noted for later.
    void makeVisible(int kind, int number);
    void scrollToNoted();
    // Lists the whole document with every level node expanded: one of the shape the tree lists
    // already by changing a few rows, any other anew in one step.
    void listDocument();
    void clearObjectChecks();
    // One pick in the object menus: a single check mark, and the item's code as the brush.
    void chooseObject(Catalogue::MenuGroup group, QAction *item, int index);
    void fitOuterSize();
    // Every change the window makes to the cells, decors or levels of the document reaches the
    // rule status through here.
    enum class Change { Cells, Inserted, Removed, Replaced };
    void noteChange(Change change, int level = -1);
    void levelStatusChanged();
    // Chooses a node as a click on it does, and makes it the tree's current node.
    void chooseNode(const QString &key);

    Prompter &mPrompter;
    LevelStore mStore;
    LevelStatus mStatus{mStore};
    QLabel *mNbLevelLabel = nullptr;
    LevelTreeModel *mTreeModel = nullptr;
    // Set while a file is read or a level inserted: the store changes step by step and the tree
    // follows in one go at the end, instead of laying itself out and scrolling once per level.
    bool mTreeWaits = false;
    int mNotedKind = 0; // the node to scroll to; a LevelTreeModel::Kind
    int mNotedNumber = 0; // 0: none
    quint64 mDocumentGeneration = 0;
    MenuShortcutFilter *mShortcutFilter = nullptr;
    bool mExitDone = false;
    bool mOuterSizeFitted = false;
};

} // namespace Vortalis
