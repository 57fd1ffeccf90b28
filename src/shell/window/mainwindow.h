#pragma once

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "editing/document.h"
#include "editing/levelstatus.h"
#include "ui/prompter.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QModelIndex;
class QShortcut;
class QStackedWidget;
class QTimer;
class QTreeView;

namespace Vortalis {

class ChangedLevels;
class DocumentRecovery;
class GameTrials;
class LevelChoice;
class LevelClipboard;
class LevelFilterModel;
class MapFileWatch;
struct FileIdentity;
class RecentMaps;
class RecoveryStore;
class LevelPage;
class LevelThumbnailModel;
class LevelTreeModel;
class MapEditor;
class MailClient;
class ScenarioPage;
class MenuShortcutFilter;
class OverviewPage;

// The editor's one top-level window. It owns the document for the whole run, lists its levels
// in the tree and shows one of four pages beside it; the map page is its map editor's. Its
// operations are split by topic over several files (mainwindow_*.cpp).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(Prompter &prompter, QWidget *parent = nullptr);
    ~MainWindow() override;

    Document &document() { return *mDocument; }
    const LevelStore &store() const { return mDocument->store(); }
    Prompter &prompter() { return mPrompter; }
    // The room of the map page: its tools, the object and brush menus, the selected cells.
    MapEditor &mapEditor() const { return *mMapEditor; }

    // The four pages, one on show at a time, in the order of Page.
    enum class Page { None = -1, Overview = 0, Level = 1, Map = 2, Scenario = 3 };
    Q_ENUM(Page)

    // --- Public operations of the window ---
    void SaveTxt(); // mainwindow_scenario.cpp
    void LoadTxt(); // mainwindow_scenario.cpp
    void MarkerNouvNiv();
    bool Enregistre(const QString &path, QString *error);
    // Stores the scenario page's text into the current level when that page is on show.
    void storeScenarioPage();
    // True when the scenario page on show holds typing that storing would make a step of.
    bool scenarioTypingPending() const; // mainwindow_scenario.cpp
    void insertLevel(); // mainwindow_levels.cpp
    void deleteLevel(); // mainwindow_levels.cpp
    void sendMap(); // mainwindow_mail.cpp
    // Undo and redo of the last step, the scenario page's text stored first.
    void undoStep(); // mainwindow_edit.cpp
    void redoStep(); // mainwindow_edit.cpp

    // --- Tree ---
    // Invalid when the tree does not list the node.
    QModelIndex node(const QString &key) const;
    QString nodeKey(const QModelIndex &index) const;

    // --- Pages ---
    // None hides them all, as a node click does until its page is ready.
    void showPage(Page page);
    // After New and Open: the blank page, and no node chosen, as nothing of the previous
    // document may stay on show.
    void showBlankPage();
    Page shownPage() const;

    // --- Node click ---
    void onNodeClicked(const QModelIndex &index);
    void onNodeClicked(const QString &key);

    // --- Menus ---
    void mnuFile_Click(int index);
    void mnuNiv_Click(int index);

    // --- Level page (mainwindow_levelpage.cpp) ---
    void cDecor_Click(int index);
    void cSenar_Click();

    // --- File commands (mainwindow_file.cpp) ---
    enum class SaveOutcome { Written, NotWritten, Failed };
    void newMap();
    void openMap();
    SaveOutcome saveMap(bool askName);
    // Open's reading of the file of a name into the document and the tree, with its messages;
    // false when the file was not read and the document is as it was. `again`: the map read
    // again after another program changed it, one step of the history.
    bool readMapFile(const QString &name, bool again = false);
    // Shows the chooser with the caption; afterwards Fichier holds its outcome.
    void showChooser(const QString &caption);
    // "Cartes &récentes", after "&Ouvrir": the maps last opened or saved.
    const RecentMaps &recentMaps() const { return *mRecentMaps; }
    RecentMaps &recentMaps() { return *mRecentMaps; }
    // Opens a map of the list as Open does, after the same question, its folder becoming the
    // working directory as for a map given on the command line; a map no longer there is said
    // and leaves the list.
    void openRecentMap(const QString &path);

    // --- Trying the level in the game (mainwindow_game.cpp) ---
    // Starts the game of vortalis.ini on a temporary copy of the document as it is, at the
    // current level; the window stays usable while it runs.
    void testInGame();

    // --- Exit ---
    // Runs the exit sequence; false when the window stays open.
    bool requestExit();
    // Where the hand-off file goes, relative to the current directory.
    QString handOffPath = QStringLiteral("../Vortalis.tmp");
    // Ends the program once the hand-off file is written; tests replace it.
    std::function<void()> endProgram;

    // --- Scenario page (mainwindow_scenario.cpp, mainwindow_levels.cpp) ---
    // After an insertion or deletion that gives the current index another level: the page on
    // show gives way to the blank page and the scenario text is bound to no level any more.
    void leaveMovedLevel();
    // A level just made (Nouveau, Dupliquer, Coller les niveaux) becomes current and is shown
    // on the kind of page that was on show before, `page`.
    void showNewLevel(int level, Page page); // mainwindow_levels.cpp

    // --- Level operations (mainwindow_leveloperations.cpp) ---
    LevelClipboard *levelClipboard = nullptr;
    // A copy of the current level right after it, which becomes current with its map shown.
    void duplicateLevel();
    // The current level one place earlier (-1) or later (1).
    void moveCurrentLevel(int places);
    // Level index `from` to place `to`, as a drag in the tree asks.
    void moveLevel(int from, int to);
    void copyLevel();
    // The clipboard's levels after the current one (after the last when none is current).
    void pasteLevels();
    // Greys what cannot apply to the current level and the clipboard now.
    void updateLevelOperations();

    // --- Several levels chosen (mainwindow_choice.cpp) ---
    LevelChoice *levelChoice() const { return mLevelChoice; }
    // What the level commands act on: the chosen levels when there are several, else the
    // current level, else none; ascending.
    std::vector<int> chosenLevels() const;
    // Writes the chosen levels as a map of their own, through the file chooser, as Save writes.
    void exportChosenLevels();

    // --- Find and replace (mainwindow_replace.cpp) ---
    void findAndReplace();

    // --- Rule status (mainwindow_status.cpp) ---
    const LevelStatus &levelStatus() const { return *mStatus; }
    // Shows the document as it is now on the blank page.
    void refreshOverview();
    // Shows what the current level breaks in the level page's list.
    void showLevelProblems();

    // --- Overview (mainwindow_overview.cpp) ---
    LevelThumbnailModel *levelThumbnails() const { return mThumbnails; }
    // The overview at any time, the scenario page's text stored first as a node click does;
    // the grid shows the current level selected and in view.
    void showOverview();
    // Shows what the current level holds against the game's limits on the level page.
    void showLevelCounts(); // mainwindow_levelpage.cpp

    // --- Mail (mainwindow_mail.cpp) ---
    // The mail client the send command uses; null: the editor's own, set up by vortalis.ini.
    // Not owned.
    MailClient *mailClient = nullptr;

    // --- Recovery and the map on disk (mainwindow_recovery.cpp) ---
    // Starts keeping the document in a recovery file of the folder, after offering the files
    // of editors that stopped without saving. Until then the editor keeps no recovery file.
    void startRecovery(const QString &folder);
    // Opens a map given at start-up as Open does, after making its folder the working
    // directory. A map that is refused leaves the working directory `startFolder` (where the
    // editor was started), or as it was when none is given.
    void openStartUpMap(const QString &path, const QString &startFolder = QString());
    DocumentRecovery *recovery() const { return mRecovery; }
    MapFileWatch *mapFileWatch() const { return mMapFileWatch; }
    // The map's file was changed by another program: read again, after asking when the
    // document holds unsaved changes.
    void onMapChangedOutside();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createRecentMaps(); // mainwindow_file.cpp
    RecentMaps *mRecentMaps = nullptr;
    void createEditMenu(); // mainwindow_edit.cpp
    void createGameItem(); // mainwindow_game.cpp
    void createOverviewItem(); // mainwindow_overview.cpp
    void createOverview(); // mainwindow_overview.cpp
    // Last in "&Niveaux": "Problème s&uivant", "Problème p&récédent" and "Signaler les
    // &avertissements" (mainwindow_review.cpp).
    void createReviewItems();
    // The level's map page, with the first cell of the finding (if any) picked out.
    void showFinding(int level, const Finding *finding);
    // The next level (step 1) or the previous one (-1) that breaks a rule or has warnings.
    void showNextToReview(int step);
    // A message that needs no click, gone after a moment.
    void showNotice(const QString &text);
    void updateEditMenu(); // mainwindow_edit.cpp
    // Runs an undo or a redo, then shows the level it changed when another one is on show.
    void runHistoryStep(const std::function<void()> &step); // mainwindow_edit.cpp
    void followDocument(); // mainwindow_edit.cpp
    void createTree();
    void createPages();
    void createLevelOperations(); // mainwindow_leveloperations.cpp
    void createLevelChoice(); // mainwindow_choice.cpp
    // The level page and the overview's header show how many levels are chosen.
    void showChoice();
    // The chosen levels of the level commands, as a store of their own (levels 0..).
    std::unique_ptr<LevelStore> chosenLevelsStore(const std::vector<int> &levels) const;
    LevelChoice *mLevelChoice = nullptr;
    void createReplaceItem(); // mainwindow_replace.cpp
    // The level whose page is on show; -1 on the overview or with no level.
    int shownLevel() const;
    // The cells selected on the map page on show; nothing without a selection.
    std::optional<CellSet> selectedCells() const;
    // The index of the current level; -1 when CurLevel stands for no level of the document.
    int currentLevelIndex() const;
    void onLevelMoved(int from, int to);
    void startUp();
    // The pages and the level count shown follow the document's changes (mainwindow_edit.cpp).
    void onCellsChanged(int level);
    void onDecorChanged(int level);
    void onScenarioChanged(int level);
    void onLevelCountChanged(int level); // a level inserted or removed at the index
    void showLevelCount();
    void fitOuterSize();
    void levelStatusChanged();
    // Chooses a node as a click on it does, and makes it the tree's current node.
    void chooseNode(const QString &key);
    // The tree's current node becomes that of the page on show, none for the overview; no
    // page is shown again.
    void selectShownNode(); // mainwindow_status.cpp
    // The map editor asks for the current level's map page: shown as a click on its node does.
    void showCurrentMapPage();

    // --- Controls, under the names the rest of the editor uses; each has its objectName ---
    QTreeView *Tree = nullptr;
    QStackedWidget *pages = nullptr;
    std::array<QWidget *, 4> Pict{}; // the pages of `pages`, by Page
    OverviewPage *overviewPage = nullptr; // Pict[0]
    LevelPage *levelPage = nullptr;
    QComboBox *cDecor = nullptr; // on the level page
    QCheckBox *cSenar = nullptr; // on the level page
    ScenarioPage *scenarioPage = nullptr; // Pict[3]

    std::array<QMenu *, 4> mnu{}; // 2 and 3 are the map editor's
    std::array<QAction *, 8> mnuFile{};
    std::array<QAction *, 2> mnuNiv{};
    // "&Edition", between "&Fichier" and "&Niveaux": undo and redo of the document's steps.
    QMenu *mnuEdition = nullptr;
    QAction *mnuAnnuler = nullptr;
    QAction *mnuRetablir = nullptr;
    // Then the map editor's cut, copy, paste, erase and select all.

    // "&Tester dans le jeu" (Ctrl+R), after "&Enregistrer" in "&Fichier".
    QAction *mnuTester = nullptr;
    // "&Niveaux" after "&Supprimer" and a separator.
    QAction *mnuDupliquer = nullptr;
    QAction *mnuMonter = nullptr;
    QAction *mnuDescendre = nullptr;
    QAction *mnuCopierNiveau = nullptr;
    QAction *mnuCollerNiveaux = nullptr;
    // "&Vue d'ensemble" (Ctrl+E) in "&Niveaux".
    QAction *mnuVueEnsemble = nullptr;
    // "Choisir &tous les niveaux" (Ctrl+Shift+A) and "&Exporter les niveaux choisis…", in
    // "&Niveaux" after "Co&ller les niveaux".
    QAction *mnuChoisirTous = nullptr;
    QAction *mnuExporterChoisis = nullptr;
    // "Chercher et remp&lacer…" (Ctrl+F), last in "&Edition".
    QAction *mnuChercherRemplacer = nullptr;
    // Pict[2] and the object and brush menus are its.
    MapEditor *mMapEditor = nullptr;

    Prompter &mPrompter;
    Document *mDocument = nullptr;
    // The document's; the tree, the overview and the level page show it.
    const LevelStatus *mStatus = nullptr;
    // The levels changed since the last Save or Open: marked in the tree and the overview.
    ChangedLevels *mChangedLevels = nullptr;
    QLabel *mNbLevelLabel = nullptr;
    LevelTreeModel *mTreeModel = nullptr;
    // Set while the scenario page's own text is stored, which must not reload the page.
    bool mStoringScenario = false;
    // Set while the page of a level an undo or a redo changed is being shown: the map is
    // drawn as the step left it, without a wall repair or a rule box.
    bool mShowingStep = false;
    // A step over several levels moved some: the tree's highlight follows once, at its end.
    bool mBatchMoved = false;
    MenuShortcutFilter *mShortcutFilter = nullptr;
    LevelThumbnailModel *mThumbnails = nullptr;
    LevelFilterModel *mLevelFilter = nullptr;
    // From a key press in the tree to its release: a change of the current row then is the
    // user's, and the page follows it.
    bool mTreeKeyPressed = false;
    bool mExitDone = false;
    // The map of the command line was refused: the empty map left is not the user's work.
    bool mStartUpMapRefused = false;
    bool mOuterSizeFitted = false;

    // mainwindow_recovery.cpp
    void createMapFileWatch();
    // The document now holds the file of the path as `file` was when read or written, or, with
    // an empty path, comes from no file: the recovery file goes.
    void documentMatchesFile(const QString &path, const FileIdentity &file);
    // Before Save writes over the map: false when another program changed the file and the
    // user does not want it replaced.
    bool mayWriteOver(const QString &path);
    // Reads the map again, keeping the level and page on show when they still exist.
    void reloadMap();
    void offerRecovery();
    void sayRecoveryFailure(const QString &reason);
    // The copy the recovery file gets: the document with the scenario page's unstored text.
    void addUnstoredText(LevelStore &copy) const;
    std::unique_ptr<RecoveryStore> mRecoveryStore;
    DocumentRecovery *mRecovery = nullptr;
    MapFileWatch *mMapFileWatch = nullptr;
    // mainwindow_game.cpp: the trials started from this window.
    GameTrials *mTrials = nullptr;
};

} // namespace Vortalis
