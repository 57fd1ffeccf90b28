#include "mainwindow.h"

#include "document/catalogue.h"
#include "document/fileops.h"
#include "document/recoverystore.h"
#include "editing/changedlevels.h"
#include "editing/documentrecovery.h"
#include "editing/mappage.h"
#include "editing/tilesheetchoice.h"
#include "menushortcutfilter.h"
#include "objectmenutips.h"
#include "shell/map/brushpanel.h"
#include "shell/map/mapeditor.h"
#include "shell/pages/levelpage.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"
#include "shell/pages/scenariopage.h"
#include "shell/tree/leveltree.h"
#include "shell/tree/leveltreemodel.h"
#include "shell/tree/treeicons.h"
#include "shell/tree/treerowdelegate.h"
#include "windowtitle.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QSessionManager>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QUndoStack>

#include <cstdlib>
#include <utility>

namespace Vortalis {

namespace {

constexpr int kOuterWidth = 800;
constexpr int kOuterHeight = 540;
constexpr int kBrushPanelHeight = 132;
constexpr int kBrushPanelGap = 4;

} // namespace

MainWindow::MainWindow(Prompter &prompter, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , mPrompter(prompter)
{
    setObjectName(QStringLiteral("Main"));
    endProgram = [] {
        QCoreApplication::exit(0);
    };

    mDocument = new Document(this);
    mStatus = &mDocument->status();
    new WindowTitle(*mDocument, *this);
    auto *central = new QWidget(this);
    setCentralWidget(central);
    mMapEditor = new MapEditor(*mDocument, mPrompter, *this);
    connect(mMapEditor, &MapEditor::mapPageWanted, this, &MainWindow::showCurrentMapPage);
    createMenus();
    createTree();
    createPages();
    createLevelOperations();
    createLevelChoice();
    // Last in "&Niveaux", after the operations on levels.
    createOverviewItem();
    createReviewItems();

    mNbLevelLabel = new QLabel(central);
    mNbLevelLabel->setObjectName(QStringLiteral("NbLevel"));
    mNbLevelLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mNbLevelLabel->setGeometry(512, 336, 57, 17);
    mNbLevelLabel->hide();
    followDocument();
    createMapFileWatch();

    mShortcutFilter = new MenuShortcutFilter(this);
    mShortcutFilter->refresh();
    // The user edits the scenario as in any text box: pasting there must not pick a brush.
    mShortcutFilter->letEditorKeepItsKeys(scenarioPage->ScenarioBox);
    // The same for the overview's search: Ctrl+A there selects the search, not the level.
    mShortcutFilter->letEditorKeepItsKeys(overviewPage->search);
    qApp->installEventFilter(mShortcutFilter);

    // The end of the desktop session is one more request to close the window.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (mExitDone)
            return;
        if (manager.allowsInteraction()) {
            const bool ended = requestExit();
            manager.release();
            if (!ended)
                manager.cancel();
        }
    });

    startUp();
}

MainWindow::~MainWindow()
{
    // Its write under way ends before the store it writes for goes.
    delete mRecovery;
    mRecovery = nullptr;
    if (qApp)
        qApp->removeEventFilter(mShortcutFilter);
    // The document goes with the window's children, after this: its history, emptied then,
    // must not reach a window that is no more.
    mDocument->undoStack()->disconnect(this);
    mDocument->disconnect(this);
    // The pages are hidden as the base class takes them down, when this is no MainWindow any
    // more: the map editor goes first, so that its page no longer reaches it or its tools.
    delete mMapEditor;
    mMapEditor = nullptr;
}

void MainWindow::createMenus()
{
    auto *bar = menuBar();
    auto addItem = [this](QMenu *menu, const QString &caption, const QString &shortcut) {
        auto *action = menu->addAction(caption);
        if (!shortcut.isEmpty())
            action->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
        return action;
    };

    mnu[0] = bar->addMenu(QStringLiteral("&Fichier"));
    mnu[0]->setObjectName(QStringLiteral("mnu_0"));
    const struct
    {
        const char *caption;
        const char *shortcut;
    } fileItems[] = {{"&Nouveau", "Ctrl+N"},
                     {"&Ouvrir", "Ctrl+O"},
                     {"&Enregistrer", "Ctrl+S"},
                     {"Enregistrer &sous", "Ctrl+Shift+S"},
                     {"-", ""},
                     {"Envoyer au &Korvane", ""},
                     {"-", ""},
                     {"&Quiter", "Ctrl+Q"}};
    for (int i = 0; i < 8; ++i) {
        if (QLatin1String(fileItems[i].caption) == QLatin1String("-")) {
            mnuFile[i] = mnu[0]->addSeparator();
        } else {
            mnuFile[i] = addItem(mnu[0], QString::fromUtf8(fileItems[i].caption),
                                 QString::fromLatin1(fileItems[i].shortcut));
            connect(mnuFile[i], &QAction::triggered, this, [this, i] { mnuFile_Click(i); });
        }
        mnuFile[i]->setObjectName(QStringLiteral("mnuFile_%1").arg(i));
    }
    createGameItem();
    createRecentMaps();

    mnu[1] = bar->addMenu(QStringLiteral("&Niveaux"));
    mnu[1]->setObjectName(QStringLiteral("mnu_1"));
    mnuNiv[0] = addItem(mnu[1], QStringLiteral("&Nouveau"), QStringLiteral("Ctrl+Ins"));
    mnuNiv[1] = addItem(mnu[1], QStringLiteral("&Supprimer"), QString());
    for (int i = 0; i < 2; ++i) {
        mnuNiv[i]->setObjectName(QStringLiteral("mnuNiv_%1").arg(i));
        connect(mnuNiv[i], &QAction::triggered, this, [this, i] { mnuNiv_Click(i); });
    }

    // What painting writes, and how: the map editor's.
    mnu[2] = mMapEditor->objectMenu();
    mnu[3] = mMapEditor->brushMenu();
    bar->addMenu(mnu[2]);
    bar->addMenu(mnu[3]);
    ObjectMenuTips::describe(*mnu[2]);

    createEditMenu();
}

void MainWindow::createTree()
{
    Tree = new QTreeView(centralWidget());
    mTreeModel = new LevelTreeModel(Tree);
    mTreeModel->setStatusSource(mStatus);
    Tree->setModel(mTreeModel);
    new LevelTree(*mDocument, *mTreeModel, *Tree);
    Tree->setItemDelegate(new TreeRowDelegate(Tree));
    Tree->setObjectName(QStringLiteral("Tree"));
    // What a screen reader calls the tree.
    Tree->setAccessibleName(QStringLiteral("Niveaux"));
    // The brush panel takes the foot of the tree's column.
    Tree->setGeometry(8, 0, 129, 489 - kBrushPanelHeight - kBrushPanelGap);
    QWidget *panel = mMapEditor->brushPanel();
    panel->setParent(centralWidget());
    panel->setGeometry(8, 489 - kBrushPanelHeight, 129, kBrushPanelHeight);
    Tree->setHeaderHidden(true);
    Tree->setIconSize(QSize(TreeIcons::kSize, TreeIcons::kSize));
    // Every row is one line of text beside a picture: the view need not measure 3000 rows.
    Tree->setUniformRowHeights(true);
    Tree->setRootIsDecorated(true);
    Tree->setTextElideMode(Qt::ElideRight);
    // The widest texts of a full document show whole beside the scroll bar.
    TreeRowDelegate::fitTexts(*Tree,
                              {{LevelTreeModel::textOf(LevelTreeModel::Level, 1000), 0},
                               {LevelTreeModel::textOf(LevelTreeModel::Map, 1000), 1},
                               {LevelTreeModel::textOf(LevelTreeModel::Scenario, 1000), 1}});
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Also a click on the node already chosen shows its page again.
    // Ctrl and Shift clicks choose levels and leave the page on show as it is.
    connect(Tree, &QTreeView::clicked, this, [this](const QModelIndex &index) {
        if (!(QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)))
            onNodeClicked(index);
    });
    // Enter on a node does what a click does, and so does a key that moves the current row.
    Tree->installEventFilter(this);
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (std::exchange(mTreeKeyPressed, false) && current.isValid())
                    onNodeClicked(current);
            });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Tree && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && key->modifiers() == Qt::NoModifier && Tree->currentIndex().isValid()) {
            onNodeClicked(Tree->currentIndex());
            return true;
        }
        // Only the tree's own handling of this key moves the row on the user's behalf; the
        // rows that the document's changes move leave the page alone, and so do Shift and Ctrl
        // with the arrows, which choose levels as Shift and Ctrl clicks do.
        mTreeKeyPressed = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
    } else if (watched == Tree
               && (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusOut)) {
        mTreeKeyPressed = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::createPages()
{
    pages = new QStackedWidget(centralWidget());
    pages->setObjectName(QStringLiteral("pages"));
    pages->setGeometry(144, 0, 649, 489);

    overviewPage = new OverviewPage(pages);
    Pict[0] = overviewPage;

    levelPage = new LevelPage(pages);
    Pict[1] = levelPage;
    cDecor = levelPage->cDecor;
    cSenar = levelPage->cSenar;
    connect(levelPage, &LevelPage::decorChosen, this, &MainWindow::cDecor_Click);
    connect(cSenar, &QCheckBox::toggled, this, [this] { cSenar_Click(); });
    connect(mStatus, &LevelStatus::statusChanged, this, &MainWindow::levelStatusChanged);

    // The map editor's mouse handlers know their page by this index.
    static_assert(MapEditor::kMapPageIndex == int(Page::Map));
    Pict[2] = mMapEditor->mapPage();
    scenarioPage = new ScenarioPage(pages);
    Pict[3] = scenarioPage;

    for (int i = 0; i < 4; ++i) {
        Pict[i]->setObjectName(QStringLiteral("Pict_%1").arg(i));
        pages->addWidget(Pict[i]);
    }
    createOverview();
}

void MainWindow::startUp()
{
    // The outer size; the window manager's frame is taken off it once it is known.
    resize(kOuterWidth, kOuterHeight);
    setFixedSize(kOuterWidth, kOuterHeight);

    // Pages 1 to 3 take the place of the blank page, each the size of a level's drawing and
    // its frame.
    for (int i = 1; i <= 3; ++i) {
        Pict[i]->setFixedSize(644, 484);
        Pict[i]->setGeometry(0, 0, 644, 484);
    }
    showPage(Page::Overview);

    // The document starts with every level blank, so listing one more (MarkerNouvNiv) only
    // raises the count; the user cannot take back what the editor starts with.
    // A new document has one level.
    MarkerNouvNiv();

    // Adding the first decor selects it, which runs the decor change for level 0.
    for (int decor = 0; decor < Catalogue::kDecorCount; ++decor)
        cDecor->addItem(QString::fromUtf8(Catalogue::decorName(decor)));
    if (cDecor->currentIndex() != 0)
        cDecor->setCurrentIndex(0);
    mDocument->undoStack()->clear();
    // What the editor starts with is the untouched empty map, as after New: no level of it is
    // changed yet.
    mChangedLevels->compareWith(store());

    move(0, 0);

    // An unreadable sheet does not stop the editor: ReDrawMap draws with the installed or the
    // built-in one.
    const TileSheetChoice sheet = TileSheetChoice::choose();
    const QImage tiles = sheet.isBuiltIn() ? QImage() : sheet.image();
    mMapEditor->setTiles(tiles);
    mThumbnails->setDevicePixelRatio(devicePixelRatioF());
    mThumbnails->setTileSheet(mMapEditor->drawingSheet());
    // A sheet of the working directory that cannot be read is told of even when the installed
    // one takes its place.
    if (tiles.isNull() || !sheet.unreadableFile().isEmpty()) {
        const QString reason = sheet.unreadableReason();
        mPrompter.warn(reason.isEmpty()
                               ? QStringLiteral("Le fichier \"tiles.bmp\" est introuvable ou "
                                                "illisible : les niveaux seront dessinés avec des "
                                                "tuiles de remplacement.")
                               : QStringLiteral("Le fichier \"tiles.bmp\" est illisible : %1.\n"
                                                "Les niveaux seront dessinés avec des tuiles de "
                                                "remplacement.")
                                         .arg(reason));
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The screen the window shows on is known now.
    mThumbnails->setDevicePixelRatio(devicePixelRatioF());
    fitOuterSize();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // A window manager may add its frame only after the window first shows.
    if (isVisible())
        fitOuterSize();
}

void MainWindow::fitOuterSize()
{
    // The outer size includes the window manager's frame, known only once the window shows.
    if (mOuterSizeFitted)
        return;
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int dw = frame.width() - client.width();
    const int dh = frame.height() - client.height();
    if (dw <= 0 && dh <= 0)
        return;
    mOuterSizeFitted = true;
    setFixedSize(kOuterWidth - dw, kOuterHeight - dh);
    move(0, 0);
}

// --- Level nodes ---

void MainWindow::MarkerNouvNiv()
{
    // Counts one more level; the tree and the level count shown follow the document.
    mDocument->insertLevel(store().levelCount());
}

QModelIndex MainWindow::node(const QString &key) const
{
    return mTreeModel->indexOf(key);
}

QString MainWindow::nodeKey(const QModelIndex &index) const
{
    return mTreeModel->keyOf(index);
}

// --- Pages ---

void MainWindow::showPage(Page page)
{
    // Told first: what the map page does as it hides follows that it is no longer on show.
    mMapEditor->setOnShow(page == Page::Map);
    if (page == Page::None) {
        pages->hide();
        return;
    }
    pages->setCurrentIndex(int(page));
    pages->show();
}

void MainWindow::showBlankPage()
{
    refreshOverview();
    showPage(Page::Overview);
    Tree->setCurrentIndex(QModelIndex());
    Tree->clearSelection();
}

MainWindow::Page MainWindow::shownPage() const
{
    if (!pages || pages->isHidden())
        return Page::None;
    return Page(pages->currentIndex());
}

void MainWindow::showCurrentMapPage()
{
    const int level = store().CurLevel;
    if (level < 0 || level >= store().levelCount())
        return;
    chooseNode(LevelTreeModel::keyOf(LevelTreeModel::Map, level + 1));
}

// --- Node click ---

void MainWindow::onNodeClicked(const QString &key)
{
    onNodeClicked(node(key));
}

void MainWindow::onNodeClicked(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != mTreeModel)
        return;
    // The scenario page on show belongs to the level that is current until now: its text is
    // stored before CurLevel changes.
    storeScenarioPage();

    // The model knows each node's kind and level number; its key is only what the tree lists.
    const auto kind = LevelTreeModel::Kind(index.data(LevelTreeModel::KindRole).toInt());
    const int level = index.data(LevelTreeModel::NumberRole).toInt() - 1;
    mDocument->setCurrentLevel(level);

    // A gesture or a selection of the map page belongs to the level on show until now, even
    // when the window is not on screen and the page hides without an event.
    mMapEditor->cancelGesture();

    // Only the page of the node clicked shows, once it is ready: a warning of the decor change
    // comes before it.
    showPage(Page::None);

    switch (kind) {
    case LevelTreeModel::Level: {
        const int decor = store().levelDecor(level);
        // A decor that only a file can bring has no entry: the list shows none, and the level
        // keeps its value.
        const int entry = decor < cDecor->count() ? decor : -1;
        if (cDecor->currentIndex() != entry)
            cDecor->setCurrentIndex(entry);
        levelPage->setSenarQuietly(store().levelScenar(level) == 1);
        showLevelProblems();
        showPage(Page::Level);
        showChoice();
        break;
    }
    case LevelTreeModel::Map:
        showPage(Page::Map);
        if (mShowingStep)
            mMapEditor->drawLevelAsItIs();
        else
            mMapEditor->ReDrawMap();
        break;
    case LevelTreeModel::Scenario:
        showPage(Page::Scenario);
        LoadTxt();
        break;
    }
    updateLevelOperations();
}

// --- Exit ---

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (mExitDone || requestExit())
        event->accept();
    else
        event->ignore();
}

bool MainWindow::requestExit()
{
    if (mExitDone)
        return true;
    // Where the map asked for was refused, an empty map nobody touched is nothing to keep.
    const bool nothingToSave
            = mStartUpMapRefused && !mDocument->isModified() && !scenarioTypingPending();
    const auto save = nothingToSave
            ? Prompter::Answer::No
            : mPrompter.ask({QStringLiteral("Voulez vous sauvegarder les modification apportées "
                                            "à cette carte ?"),
                             Prompter::Buttons::YesNoCancel, Prompter::Icon::Exclamation, 0});
    if (save == Prompter::Answer::Cancel)
        return false;
    if (save == Prompter::Answer::Yes) {
        // The user asked to keep the work: unless it is on disk now (the chooser left, the
        // replacement declined, the write failed), leaving would throw it away, so the window
        // stays and the session end is called off.
        if (saveMap(false) != SaveOutcome::Written)
            return false;
    }
    const auto back = mPrompter.ask({QStringLiteral("Voulez vous retourner à Vortalis ?"),
                                     Prompter::Buttons::YesNo, Prompter::Icon::None, 0});
    const QByteArray line = back == Prompter::Answer::Yes
            ? QByteArrayLiteral("\"Vortalis Reset\"\r\n")
            : QByteArrayLiteral("\"Vortalis Quit\"\r\n");
    QString error;
    if (!FileOps::writeFile(handOffPath, line, &error)) {
        // The map is safe by now; the user learns why the game will not hear from the editor.
        mPrompter.warn(QStringLiteral("Le fichier \"%1\" n'a pas pu être écrit : %2")
                               .arg(handOffPath, error));
    }
    // A normal end: nothing is left to recover.
    if (mRecovery)
        mRecovery->finish();
    mExitDone = true;
    if (endProgram)
        endProgram();
    return true;
}

} // namespace Vortalis
