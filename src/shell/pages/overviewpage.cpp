#include "overviewpage.h"

#include "document/frenchcount.h"
#include "editing/levelstatus.h"
#include "editing/thumbnailrenderer.h"
#include "levelfiltermodel.h"
#include "thumbnaildelegate.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace Vortalis {

namespace {

QString levelCountText(int count)
{
    return FrenchCount::of(count, QStringLiteral("niveau"), QStringLiteral("niveaux"));
}

} // namespace

OverviewPage::OverviewPage(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);

    auto addLabel = [this](const char *name, const QRect &place) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(place);
        // Filled with the colour the page shows behind it, so that a new text repaints the
        // label alone, not the page and the window under it.
        label->setAutoFillBackground(true);
        return label;
    };
    fileName = addLabel("fileName", QRect(24, 18, 300, 17));
    QFont bold = fileName->font();
    bold.setBold(true);
    fileName->setFont(bold);
    levelCount = addLabel("levelCount", QRect(24, 42, 300, 17));
    shownCount = addLabel("shownCount", QRect(324, 42, 300, 17));
    shownCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shownCount->hide();
    faultyCount = addLabel("faultyCount", QRect(24, 62, 300, 17));
    warnedCount = addLabel("warnedCount", QRect(324, 62, 300, 17));
    warnedCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // On the file name's line, right: the choice is about the map as a whole.
    choiceCount = addLabel("choiceCount", QRect(324, 18, 300, 17));
    choiceCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    choiceCount->hide();

    searchLabel = new QLabel(QStringLiteral("&Chercher"), this);
    searchLabel->setObjectName(QStringLiteral("searchLabel"));
    searchLabel->setGeometry(24, 92, 62, 22);
    search = new QLineEdit(this);
    search->setObjectName(QStringLiteral("search"));
    search->setAccessibleName(QStringLiteral("Chercher"));
    search->setClearButtonEnabled(true);
    search->setGeometry(88, 92, 240, 22);
    searchLabel->setBuddy(search);
    faultyOnly = new QCheckBox(QStringLiteral("Seulement les niveaux à corriger"), this);
    faultyOnly->setObjectName(QStringLiteral("faultyOnly"));
    faultyOnly->setGeometry(348, 92, 280, 22);
    changedOnly = new QCheckBox(QStringLiteral("Seulement les niveaux modifiés"), this);
    changedOnly->setObjectName(QStringLiteral("changedOnly"));
    changedOnly->setGeometry(348, 114, 280, 22);
    // Those that break a rule and those with warnings alike: all that want another look.
    reviewOnly = new QCheckBox(QStringLiteral("Seulement les niveaux à revoir"), this);
    reviewOnly->setObjectName(QStringLiteral("reviewOnly"));
    reviewOnly->setGeometry(88, 114, 250, 22);

    grid = new QListView(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setAccessibleName(QStringLiteral("Niveaux"));
    grid->setGeometry(10, 140, 629, 341);
    grid->setViewMode(QListView::IconMode);
    // The levels keep their order: the grid follows the width, and a drop moves levels.
    grid->setMovement(QListView::Static);
    grid->setResizeMode(QListView::Adjust);
    grid->setWrapping(true);
    grid->setFlow(QListView::LeftToRight);
    grid->setUniformItemSizes(true);
    grid->setIconSize(QSize(ThumbnailRenderer::kWidth, ThumbnailRenderer::kHeight));
    // Three columns fill the width beside the scroll bar.
    grid->setGridSize(QSize(200, 146));
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Thumbnails dragged among the others move their levels, as in the tree.
    grid->setDragEnabled(true);
    grid->setAcceptDrops(true);
    // The static layout leaves the viewport closed to drops.
    grid->viewport()->setAcceptDrops(true);
    grid->setDropIndicatorShown(true);
    grid->setDragDropMode(QAbstractItemView::DragDrop);
    grid->setDefaultDropAction(Qt::MoveAction);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid->setItemDelegate(new ThumbnailDelegate(grid));
    grid->installEventFilter(this);
    // A single click leads to the map page whatever the desktop's setting for activating
    // items; the double click of a user used to lists then finds the map page already shown.
    connect(grid, &QListView::clicked, this, [this](const QModelIndex &index) {
        // Ctrl and Shift clicks choose levels; only a plain click leads to a map.
        if (QGuiApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier))
            return;
        if (mLevels && index.isValid())
            emit levelChosen(mLevels->levelOf(index) + 1, true);
    });
}

void OverviewPage::setLevels(LevelFilterModel *levels)
{
    mLevels = levels;
    grid->setModel(levels);
    connect(search, &QLineEdit::textChanged, levels, &LevelFilterModel::setSearchText);
    connect(faultyOnly, &QCheckBox::toggled, levels, &LevelFilterModel::setFaultyOnly);
    connect(reviewOnly, &QCheckBox::toggled, levels, &LevelFilterModel::setReviewOnly);
    connect(changedOnly, &QCheckBox::toggled, levels, &LevelFilterModel::setChangedOnly);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(levels, signal, this, &OverviewPage::showShownCount);
    // A step over several levels lists its rows in changes of layout, after which the search
    // finds its rows anew; the count is read once the search has followed the levels' rows.
    if (QAbstractItemModel *all = levels->sourceModel()) {
        for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
            connect(all, signal, this, &OverviewPage::showShownCount);
        connect(all, &QAbstractItemModel::layoutChanged, this, &OverviewPage::showShownCount);
    }
    connect(levels, &QAbstractItemModel::modelReset, this, &OverviewPage::showShownCount);
    connect(levels, &LevelFilterModel::filterChanged, this, &OverviewPage::showShownCount);
    showShownCount();
}

void OverviewPage::showShownCount()
{
    const bool filtering = mLevels && mLevels->isFiltering();
    shownCount->setVisible(filtering);
    if (!filtering)
        return;
    const int shown = mLevels->rowCount();
    const int all = mLevels->sourceModel() ? mLevels->sourceModel()->rowCount() : 0;
    shownCount->setText(QStringLiteral("%1 sur %2").arg(levelCountText(shown)).arg(all));
}

void OverviewPage::showMap(const QString &name, const LevelStatus &status)
{
    if (mShownStatus == &status && mShownRevision == status.revision() && mShownName == name)
        return;
    mShownStatus = &status;
    mShownRevision = status.revision();
    mShownName = name;

    fileName->setText(name.isEmpty() ? QStringLiteral("sans nom") : name + QStringLiteral(".map"));
    levelCount->setText(levelCountText(status.levelCount()));
    faultyCount->setText(levelCountText(status.faultyLevelCount()) + QStringLiteral(" à corriger"));
    warnedCount->setVisible(status.warningsReported());
    warnedCount->setText(levelCountText(status.warnedLevelCount())
                         + QStringLiteral(" avec des avertissements"));
}

void OverviewPage::showChoice(const QString &text)
{
    choiceCount->setText(text);
    choiceCount->setVisible(!text.isEmpty());
}

void OverviewPage::showLevel(int level)
{
    if (!mLevels)
        return;
    const QModelIndex index = mLevels->indexOfLevel(level);
    if (!index.isValid()) {
        grid->clearSelection();
        return;
    }
    // A level among those chosen keeps the choice; any other becomes the one chosen, whatever
    // keys are held (Ctrl+E).
    QItemSelectionModel *selection = grid->selectionModel();
    selection->setCurrentIndex(index,
                               selection->isSelected(index) ? QItemSelectionModel::NoUpdate
                                                            : QItemSelectionModel::ClearAndSelect);
    grid->scrollTo(index);
}

bool OverviewPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && mLevels
            && grid->currentIndex().isValid()) {
            emit levelChosen(mLevels->levelOf(grid->currentIndex()) + 1, false);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace Vortalis
