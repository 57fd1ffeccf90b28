#include "mainwindow.h"

#include "document/catalogue.h"
#include "document/fileops.h"
#include "document/numerictext.h"
#include "levelpage.h"
#include "leveltreemodel.h"
#include "menushortcutfilter.h"
#include "overviewpage.h"
#include "scenariopage.h"
#include "treeicons.h"
#include "treerowdelegate.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QSessionManager>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace Vortalis {

namespace {

constexpr int kOuterWidth = 800;
constexpr int kOuterHeight = 540;

} // namespace

MainWindow::MainWindow(Prompter &prompter, QWidget *parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , mPrompter(prompter)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Editeur de niveaux Vortalis 1.2"));
    endProgram = [] {
        QCoreApplication::exit(0);
    };

    auto *central = new QWidget(this);
    setCentralWidget(central);
    createMenus();
    createTree();
    createPages();

    mNbLevelLabel = new QLabel(central);
    mNbLevelLabel->setObjectName(QStringLiteral("NbLevel"));
    mNbLevelLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mNbLevelLabel->setGeometry(512, 336, 57, 17);
    mNbLevelLabel->hide();

    mShortcutFilter = new MenuShortcutFilter(this);
    mShortcutFilter->refresh();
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
    if (qApp)
        qApp->removeEventFilter(mShortcutFilter);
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
    const struct
    {
        const char *caption;
        const char *shortcut;
    } fileItems[] = {{"&Nouveau", "Ctrl+N"},
                     {"&Ouvrir", "Ctrl+O"},
                     {"&Enregistrer", "Ctrl+S"},
                     {"Enregistrer &sous", ""},
                     {"-", ""},
                     {"Envoyer au &Korvane", ""},
                     {"-", ""},
                     {"&Quiter", "Ctrl+Q"}};
    for (int i = 0; i < 8; ++i) {
        if (QLatin1String(fileItems[i].caption) == QLatin1String("-")) {
            mnuFile[i] = mnu[0]->addSeparator();
            continue;
        }
        mnuFile[i] = addItem(mnu[0], QString::fromUtf8(fileItems[i].caption),
                             QString::fromLatin1(fileItems[i].shortcut));
        connect(mnuFile[i], &QAction::triggered, this, [this, i] { mnuFile_Click(i); });
    }

    mnu[1] = bar->addMenu(QStringLiteral("&Niveaux"));
    mnuNiv[0] = addItem(mnu[1], QStringLiteral("&Nouveau"), QStringLiteral("Ctrl+Ins"));
    mnuNiv[1] = addItem(mnu[1], QStringLiteral("&Supprimer"), QString());
    for (int i = 0; i < 2; ++i)
        connect(mnuNiv[i], &QAction::triggered, this, [this, i] { mnuNiv_Click(i); });

    mnu[2] = bar->addMenu(QStringLiteral("&Objet"));
    int count = 0;
    const Catalogue::ObjectMenuItem *items = Catalogue::objectMenuItems(&count);
    QMenu *submenu = nullptr;
    for (int k = 0; k < count; ++k) {
        const auto &item = items[k];
        const QString caption = QString::fromUtf8(item.caption);
        const QString shortcut = QString::fromLatin1(item.shortcut);
        QAction *action = nullptr;
        if (item.group == Catalogue::MenuGroup::Obj) {
            if (item.index == 9 || item.index == 12) {
                submenu = mnu[2]->addMenu(caption);
                action = submenu->menuAction();
            } else {
                submenu = nullptr;
                action = addItem(mnu[2], caption, shortcut);
            }
            mnuObj[item.index] = action;
            // A submenu head opens its submenu and takes no mark.
            action->setCheckable(!submenu);
            const int i = item.index;
            connect(action, &QAction::triggered, this, [this, i] { mnuObj_Click(i); });
        } else {
            QMenu *parentMenu = submenu ? submenu : mnu[2];
            action = addItem(parentMenu, caption, shortcut);
            action->setCheckable(true);
            const int i = item.index;
            if (item.group == Catalogue::MenuGroup::ObjGarde) {
                mnuObjGarde[i] = action;
                connect(action, &QAction::triggered, this, [this, i] { mnuObjGarde_Click(i); });
            } else {
                mnuObjTele[i] = action;
                connect(action, &QAction::triggered, this, [this, i] { mnuObjTele_Click(i); });
            }
        }
    }

    mnu[3] = bar->addMenu(QStringLiteral("&Pinceau"));
    const struct
    {
        const char *caption;
        const char *shortcut;
    } brushItems[] = {{"Saupoudrer &legerement", "Shift+F1"},
                      {"&Saupoudrer", "Shift+F2"},
                      {"&Continu", "Shift+F3"}};
    for (int i = 0; i < 3; ++i) {
        mnuPinceau[i] = addItem(mnu[3], QString::fromUtf8(brushItems[i].caption),
                                QString::fromLatin1(brushItems[i].shortcut));
        mnuPinceau[i]->setCheckable(true);
        connect(mnuPinceau[i], &QAction::triggered, this, [this, i] { mnuPinceau_Click(i); });
    }

    if (mnuObj[2])
        mnuObj[2]->setChecked(true);
    mnuPinceau[2]->setChecked(true);
}

void MainWindow::createTree()
{
    Tree = new QTreeView(centralWidget());
    mTreeModel = new LevelTreeModel(Tree);
    mTreeModel->setStatusSource(&mStatus);
    Tree->setModel(mTreeModel);
    Tree->setItemDelegate(new TreeRowDelegate(Tree));
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setGeometry(8, 0, 129, 489);
    Tree->setHeaderHidden(true);
    Tree->setIconSize(QSize(TreeIcons::kSize, TreeIcons::kSize));
    Tree->setIndentation(16);
    Tree->setUniformRowHeights(true);
    Tree->setRootIsDecorated(true);
    Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Also a click on the node already chosen shows its page again.
    connect(Tree, &QTreeView::clicked, this,
            [this](const QModelIndex &index) { onNodeClicked(index); });
    // Enter on a node does what a click does.
    Tree->installEventFilter(this);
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
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::createPages()
{
    overviewPage = new OverviewPage(centralWidget());
    Pict[0] = overviewPage;
    Pict[0]->setGeometry(144, 0, 649, 489);
    connect(overviewPage, &OverviewPage::levelChosen, this,
            [this](int number) { chooseNode(levelKey(number)); });

    levelPage = new LevelPage(centralWidget());
    Pict[1] = levelPage;
    cDecor = levelPage->cDecor;
    cSenar = levelPage->cSenar;
    connect(cDecor, &QComboBox::currentIndexChanged, this, &MainWindow::cDecor_Click);
    connect(cSenar, &QCheckBox::toggled, this, [this] { cSenar_Click(); });
    connect(levelPage, &LevelPage::problemChosen, this,
            [this] { chooseNode(mapKey(mStore.CurLevel + 1)); });
    connect(&mStatus, &LevelStatus::statusChanged, this, &MainWindow::levelStatusChanged);

    Pict[2] = createMapPage();
    scenarioPage = new ScenarioPage(centralWidget());
    Pict[3] = scenarioPage;

    for (int i = 0; i < 4; ++i)
        Pict[i]->setObjectName(QStringLiteral("Pict_%1").arg(i));
}

void MainWindow::startUp()
{
    // 1. Outer size; the frame around the client area is taken off once it is known.
    resize(kOuterWidth, kOuterHeight);
    setFixedSize(kOuterWidth, kOuterHeight);

    // 2. Pages 1 to 3 stacked on the blank page, hidden.
    for (int i = 1; i <= 3; ++i) {
        Pict[i]->setGeometry(Pict[0]->x(), Pict[0]->y(), 644, 484);
        Pict[i]->hide();
    }
    Pict[0]->show();

    // 3. The blank level everywhere.
    for (int level = 0; level < kLevelCapacity; ++level)
        mStore.blankRows(level);

    // 4 and 5: the tile sheet is addressed as 20 x 20 cells where it is drawn; the tree has
    // its two pictures already.

    // 6. Level 1 in the tree.
    MarkerNouvNiv();
    noteChange(Change::Replaced);

    // 7. The decors; adding the first selects it, which runs the decor change for level 0.
    for (int decor = 0; decor < Catalogue::kDecorCount; ++decor)
        cDecor->addItem(QString::fromUtf8(Catalogue::decorName(decor)));
    if (cDecor->currentIndex() != 0)
        cDecor->setCurrentIndex(0);

    // 8 and 9: the scenario page gives its swatches and its typing colour their colours itself.

    // 10. Wall at full density.
    mStore.BrushDensity = 8;
    mStore.Brush = 'm';

    // 11. Top-left corner.
    move(0, 0);

    // 12. The tile sheet.
    Tiles = QImage(QStringLiteral("tiles.bmp"));
    if (Tiles.isNull()) {
        mPrompter.warn(
                QStringLiteral("Le fichier \"tiles.bmp\" est introuvable ou illisible : "
                               "les niveaux seront dessinés avec des tuiles de remplacement."));
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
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
    const int number = int(NumericText::value(mStore.NbLevel())) + 1;
    mStore.setLevelCount(number);
    if (mTreeWaits) {
        makeVisible(LevelTreeModel::Map, number);
        return;
    }
    if (mNbLevelLabel)
        mNbLevelLabel->setText(QString::fromLatin1(mStore.NbLevel()));
    mTreeModel->setLevelCount(number);
    makeVisible(LevelTreeModel::Map, number);
}

QString MainWindow::levelKey(int number)
{
    return LevelTreeModel::keyOf(LevelTreeModel::Level, number);
}

QString MainWindow::mapKey(int number)
{
    return LevelTreeModel::keyOf(LevelTreeModel::Map, number);
}

QString MainWindow::scenarioKey(int number)
{
    return LevelTreeModel::keyOf(LevelTreeModel::Scenario, number);
}

QModelIndex MainWindow::node(const QString &key) const
{
    return mTreeModel->indexOf(key);
}

QString MainWindow::nodeKey(const QModelIndex &index) const
{
    return mTreeModel->keyOf(index);
}

void MainWindow::makeVisible(int kind, int number)
{
    mNotedKind = kind;
    mNotedNumber = number;
    if (mTreeWaits)
        return;
    Tree->expand(mTreeModel->nodeIndex(LevelTreeModel::Level, number));
    scrollToNoted();
}

void MainWindow::scrollToNoted()
{
    const QModelIndex index = mTreeModel->nodeIndex(LevelTreeModel::Kind(mNotedKind), mNotedNumber);
    mNotedNumber = 0;
    if (index.isValid())
        Tree->scrollTo(index);
}

void MainWindow::listDocument()
{
    const int count = mStore.levelCount();
    std::vector<char> hasScenario(size_t(count), 0);
    int changes = std::abs(count - mTreeModel->levelCount());
    for (int number = 1; number <= count; ++number) {
        hasScenario[size_t(number - 1)] = mStore.levelScenar(number - 1) == 1 ? 1 : 0;
        if (bool(hasScenario[size_t(number - 1)]) != mTreeModel->hasScenarioNode(number))
            ++changes;
    }
    // A document listed over one of the same shape changes a few rows, and keeps the tree's
    // layout; any other is listed anew in one step rather than a row at a time.
    constexpr int kFewChanges = 32;
    const bool anew = changes > kFewChanges;
    if (anew) {
        mTreeModel->resetLevels(std::move(hasScenario));
    } else {
        mTreeModel->setLevelCount(count);
        for (int number = 1; number <= count; ++number) {
            if (hasScenario[size_t(number - 1)])
                mTreeModel->addScenarioNode(number);
            else
                mTreeModel->removeScenarioNode(number);
        }
    }
    std::vector<QModelIndex> folded;
    for (int row = 0; row < count; ++row) {
        const QModelIndex level = mTreeModel->index(row, 0);
        if (anew || !Tree->isExpanded(level))
            folded.push_back(level);
    }
    // Many at once in one layout of the tree; a few folded by the user one by one, which lays
    // out just those.
    constexpr size_t kFewFolded = 32;
    if (folded.size() > kFewFolded) {
        Tree->expandAll();
    } else {
        for (const QModelIndex &level : folded)
            Tree->expand(level);
    }
    scrollToNoted();
    if (mNbLevelLabel)
        mNbLevelLabel->setText(QString::fromLatin1(mStore.NbLevel()));
}

void MainWindow::addScenarioNode(int number)
{
    if (number < 1 || number > (mTreeWaits ? mStore.levelCount() : mTreeModel->levelCount()))
        return;
    // While the tree waits, the level's flag gives it the node once it is listed.
    if (!mTreeWaits)
        mTreeModel->addScenarioNode(number);
    makeVisible(LevelTreeModel::Scenario, number);
}

void MainWindow::removeScenarioNode(int number)
{
    mTreeModel->removeScenarioNode(number);
}

void MainWindow::removeLevelNodes(int number)
{
    if (number >= 1 && number == mTreeModel->levelCount())
        mTreeModel->setLevelCount(number - 1);
}

void MainWindow::rebuildScenarioNodes()
{
    const int count = mStore.levelCount();
    // Levels counted while the tree waited are listed now, the map node noted expanded.
    mTreeModel->setLevelCount(count);
    if (mNotedNumber > 0)
        Tree->expand(mTreeModel->nodeIndex(LevelTreeModel::Level, mNotedNumber));
    for (int number = 1; number <= count; ++number) {
        // A node that stays is made visible as a new one would be: the user sees every
        // scenario of the levels in their new places. The tree lays itself out once, at the
        // scroll, so expanding here only notes the level.
        if (mStore.levelScenar(number - 1) == 1) {
            mTreeModel->addScenarioNode(number);
            Tree->expand(mTreeModel->nodeIndex(LevelTreeModel::Level, number));
            mNotedKind = LevelTreeModel::Scenario;
            mNotedNumber = number;
        } else {
            mTreeModel->removeScenarioNode(number);
        }
    }
    scrollToNoted();
}

void MainWindow::rebuildTree()
{
    // The last node a level by level listing would have made visible.
    const int count = mStore.levelCount();
    mNotedKind = LevelTreeModel::Map;
    mNotedNumber = count;
    for (int number = count; number >= 1; --number) {
        if (mStore.levelScenar(number - 1) == 1) {
            mNotedKind = LevelTreeModel::Scenario;
            mNotedNumber = number;
            break;
        }
    }
    listDocument();
}

// --- Pages ---

void MainWindow::showPage(int index)
{
    for (int i = 0; i < 4; ++i) {
        if (i != index)
            Pict[i]->hide();
    }
    if (index >= 0 && index < 4)
        Pict[index]->show();
}

void MainWindow::showBlankPage()
{
    refreshOverview();
    showPage(0);
    Tree->setCurrentIndex(QModelIndex());
    Tree->clearSelection();
}

int MainWindow::shownPage() const
{
    for (int i = 0; i < 4; ++i) {
        if (Pict[i] && !Pict[i]->isHidden())
            return i;
    }
    return -1;
}

// --- Node click ---

void MainWindow::onNodeClicked(const QString &key)
{
    onNodeClicked(node(key));
}

void MainWindow::onNodeClicked(const QModelIndex &index)
{
    const QString key = nodeKey(index);
    if (key.isEmpty())
        return;
    // 1. The scenario page belongs to the level that is current until now.
    storeScenarioPage();

    // 2. Prefix and level number from the key.
    const int space = key.indexOf(QLatin1Char(' '));
    const QString prefix = space < 0 ? key : key.left(space);
    const QByteArray rest = space < 0 ? QByteArray() : key.mid(space).toLatin1();
    mStore.CurLevel = qint16(int(NumericText::value(rest)) - 1);

    // 3. No page until the right one shows.
    for (QWidget *page : Pict)
        page->hide();

    // 4.
    if (prefix == QLatin1String("Niv")) {
        const int decor = mStore.levelDecor(mStore.CurLevel);
        // A decor that only a file can bring has no entry: the list shows none, and the level
        // keeps its value.
        const int entry = decor < cDecor->count() ? decor : -1;
        if (cDecor->currentIndex() != entry)
            cDecor->setCurrentIndex(entry);
        levelPage->setSenarQuietly(mStore.levelScenar(mStore.CurLevel) == 1);
        showLevelProblems();
        Pict[1]->show();
    } else if (prefix == QLatin1String("Map")) {
        Pict[2]->show();
        ReDrawMap();
    } else if (prefix == QLatin1String("Scenar")) {
        Pict[3]->show();
        LoadTxt();
    }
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
    const auto save = mPrompter.ask(
            {QStringLiteral("Voulez vous sauvegarder les modification apportées à cette carte ?"),
             Prompter::Buttons::YesNoCancel, Prompter::Icon::Exclamation, 0});
    if (save == Prompter::Answer::Cancel)
        return false;
    if (save == Prompter::Answer::Yes) {
        // A file that could not be written must not be lost by leaving: the window stays.
        if (saveMap(false) == SaveOutcome::Failed)
            return false;
    }
    const auto back = mPrompter.ask({QStringLiteral("Voulez vous retourner à Vortalis ?"),
                                     Prompter::Buttons::YesNo, Prompter::Icon::None, 0});
    const QByteArray line = back == Prompter::Answer::Yes
            ? QByteArrayLiteral("\"Vortalis Reset\"\r\n")
            : QByteArrayLiteral("\"Vortalis Quit\"\r\n");
    QString error;
    if (!FileOps::writeFile(handOffPath, line, &error)) {
        std::fprintf(stderr, "vortalis-editor: le fichier %s n'a pas pu être écrit : %s\n",
                     qPrintable(handOffPath), qPrintable(error));
    }
    mExitDone = true;
    if (endProgram)
        endProgram();
    return true;
}

} // namespace Vortalis
