/*
 * Draws and drives a tree of levels, each with its map node and, if it has one, its scenario node,
 * in rows of one height. The open or folded state of a level is one flag in mExpanded, from which
 * ensureRows builds mFirstRow, the table that shownIndex and shownRow read to turn rows into nodes
 * and back. Painting, hit tests, scrolling and keys rely on those two. A change of flags or model
 * rows must end in shapeChanged, which marks the table stale, moves the shape number on for the
 * accessible side and refits the scroll bar.
 */
#include "leveltreeview.h"

#include "leveltreeaccessible.h"
#include "leveltreemodel.h"

#include <QAccessible>
#include <QApplication>
#include <QHoverEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace Vortalis {

namespace {

// Rows shown under an expanded level: its map node, and its scenario node when it has one.
int childRows(const LevelTreeModel &model, int number)
{
    return model.hasScenarioNode(number) ? 2 : 1;
}

} // namespace

LevelTreeView::LevelTreeView(QWidget *parent)
    : QAbstractItemView(parent)
{
    LevelTreeAccessible::install();
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectRows);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mIndentation = style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
    connect(this, &QAbstractItemView::iconSizeChanged, this, [this] {
        mRowHeight = -1;
        updateGeometries();
        viewport()->update();
    });
}

void LevelTreeView::setModel(QAbstractItemModel *model)
{
    if (mModel)
        disconnect(mModel, nullptr, this, nullptr);
    // mModel is set before the base call because the base resets the view, and reset sizes
    // mExpanded from mModel. A model of another type casts to null and leaves the view without
    // rows.
    mModel = qobject_cast<LevelTreeModel *>(model);
    QAbstractItemView::setModel(mModel);
    if (mModel) {
        // After the base view's own handler, so that the rows are gone from the model.
        connect(mModel, &QAbstractItemModel::rowsRemoved, this,
                &LevelTreeView::rowsRemovedFromModel);
    }
    mExpanded.assign(size_t(mModel ? mModel->levelCount() : 0), 0);
    shapeChanged();
}

void LevelTreeView::reset()
{
    QAbstractItemView::reset();
    mExpanded.assign(size_t(mModel ? mModel->levelCount() : 0), 0);
    shapeChanged();
}

void LevelTreeView::doItemsLayout()
{
    // The base call refits the scroll bar, so the cached height and the row table must be dropped
    // first.
    mRowHeight = -1;
    mRowsStale = true;
    QAbstractItemView::doItemsLayout();
}

void LevelTreeView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    // New levels come in folded, and the flags behind them shift along with their levels: one
    // level inserted at 1 into flags 1, 0, 1 gives 1, 0, 0, 1. Rows inserted under a level leave
    // the flags alone but may still change the rows on show.
    if (!parent.isValid() && start >= 0 && start <= int(mExpanded.size()) && end >= start)
        mExpanded.insert(mExpanded.begin() + start, size_t(end - start + 1), 0);
    shapeChanged();
    QAbstractItemView::rowsInserted(parent, start, end);
}

void LevelTreeView::rowsRemovedFromModel(const QModelIndex &parent, int first, int last)
{
    // Erases the flags first to last inclusive, so the levels after them keep their own state:
    // with rows 1 to 2 removed from five, the flag of row 3 moves to row 1.
    if (!parent.isValid() && first >= 0 && last >= first && last < int(mExpanded.size()))
        mExpanded.erase(mExpanded.begin() + first, mExpanded.begin() + last + 1);
    shapeChanged();
}

void LevelTreeView::shapeChanged()
{
    // The order counts: the table is stale and the shape number new before the event goes out,
    // since a tool may ask for children while it is handled, and before updateGeometries counts
    // the rows.
    mRowsStale = true;
    ++mShape;
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
    updateGeometries();
    viewport()->update();
}

void LevelTreeView::ensureRows() const
{
    if (!mRowsStale)
        return;
    mRowsStale = false;
    const int count = mModel ? std::min(mModel->levelCount(), int(mExpanded.size())) : 0;
    // One entry more than there are levels: entry i is the row of level i and the last is the
    // total. Three levels with only the second open and holding a scenario give 0, 1, 4, 5; no
    // levels give a single 0, so back() has an entry to read.
    mFirstRow.resize(size_t(count) + 1);
    int row = 0;
    for (int level = 0; level < count; ++level) {
        mFirstRow[size_t(level)] = row;
        row += 1 + (mExpanded[size_t(level)] ? childRows(*mModel, level + 1) : 0);
    }
    mFirstRow[size_t(count)] = row;
}

int LevelTreeView::shownRowCount() const
{
    ensureRows();
    return mFirstRow.back();
}

QModelIndex LevelTreeView::shownIndex(int row) const
{
    ensureRows();
    if (row < 0 || row >= mFirstRow.back())
        return {};
    // Finds the first level that starts after the row; the one before it holds the row. With
    // starts 0, 1, 4, 5, row 3 stops at the 4, so level is 1 and below is 2: the scenario node of
    // level number 2.
    const auto after = std::upper_bound(mFirstRow.begin(), mFirstRow.end(), row);
    const int level = int(after - mFirstRow.begin()) - 1;
    const int below = row - mFirstRow[size_t(level)];
    const auto kind = below == 0 ? LevelTreeModel::Level
            : below == 1         ? LevelTreeModel::Map
                                 : LevelTreeModel::Scenario;
    return mModel->nodeIndex(kind, level + 1);
}

// The reverse of shownIndex: -1 stands for a node with no row on show, such as one of another
// model or one in a folded level, and callers must be ready for it.
int LevelTreeView::shownRow(const QModelIndex &index) const
{
    if (!isOwn(index))
        return -1;
    ensureRows();
    const int level = LevelTreeModel::numberOf(index) - 1;
    if (level < 0 || level + 1 >= int(mFirstRow.size()))
        return -1;
    const int first = mFirstRow[size_t(level)];
    switch (LevelTreeModel::kindOf(index)) {
    case LevelTreeModel::Level:
        return first;
    case LevelTreeModel::Map:
        return mExpanded[size_t(level)] ? first + 1 : -1;
    case LevelTreeModel::Scenario:
        break;
    }
    return mExpanded[size_t(level)] && mModel->hasScenarioNode(level + 1) ? first + 2 : -1;
}

bool LevelTreeView::isOwn(const QModelIndex &index) const
{
    return mModel && index.isValid() && index.model() == mModel;
}

int LevelTreeView::expandableLevel(const QModelIndex &index) const
{
    if (!isOwn(index) || LevelTreeModel::kindOf(index) != LevelTreeModel::Level)
        return -1;
    const int level = LevelTreeModel::numberOf(index) - 1;
    return level >= 0 && level < int(mExpanded.size()) ? level : -1;
}

QModelIndex LevelTreeView::levelNodeOf(const QModelIndex &index) const
{
    return mModel->nodeIndex(LevelTreeModel::Level, LevelTreeModel::numberOf(index));
}

int LevelTreeView::itemLeft(const QModelIndex &index) const
{
    // A level row is moved in once, for its button; its children once more.
    return mIndentation * (LevelTreeModel::kindOf(index) == LevelTreeModel::Level ? 1 : 2);
}

QRect LevelTreeView::rowRect(int row) const
{
    // In viewport coordinates: with topRow 4 and rows 20 pixels high, row 6 starts at 40 and row 3
    // at -20, above the edge.
    return {0, (row - topRow()) * rowHeight(), viewport()->width(), rowHeight()};
}

bool LevelTreeView::isExpanded(const QModelIndex &index) const
{
    const int level = expandableLevel(index);
    return level >= 0 && mExpanded[size_t(level)];
}

void LevelTreeView::setExpanded(const QModelIndex &index, bool expanded)
{
    const int level = expandableLevel(index);
    if (level < 0 || bool(mExpanded[size_t(level)]) == expanded)
        return;
    // The flag and the rows are up to date before the signal goes out, so a slot that asks for
    // rows gets the new ones. An unchanged state has returned above, without a signal.
    mExpanded[size_t(level)] = expanded ? 1 : 0;
    shapeChanged();
    if (expanded)
        emit this->expanded(index);
    else
        emit collapsed(index);
}

void LevelTreeView::expandAll()
{
    if (std::all_of(mExpanded.begin(), mExpanded.end(), [](char on) { return on != 0; }))
        return;
    std::fill(mExpanded.begin(), mExpanded.end(), 1);
    // Announces only the new shape: expanded is not emitted for the levels opened here.
    shapeChanged();
}

void LevelTreeView::setIndentation(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels == mIndentation)
        return;
    mIndentation = pixels;
    viewport()->update();
}

int LevelTreeView::rowHeight() const
{
    // Measured once, on the first level, and used for all rows until something sets it to -1
    // again. At least 1, because other methods divide by it.
    if (mRowHeight < 0) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex sample
                = mModel ? mModel->nodeIndex(LevelTreeModel::Level, 1) : QModelIndex();
        mRowHeight = std::max(1, itemDelegate()->sizeHint(option, sample).height());
    }
    return mRowHeight;
}

int LevelTreeView::topRow() const
{
    return verticalScrollBar()->value();
}

int LevelTreeView::rowAt(int y) const
{
    // The test for y is needed because integer division rounds towards zero: -5 / 20 would give
    // the top row. The result may lie past the last row, which shownIndex answers with an invalid
    // index.
    return y < 0 ? -1 : topRow() + y / rowHeight();
}

QRect LevelTreeView::visualRect(const QModelIndex &index) const
{
    const int row = shownRow(index);
    if (row < 0)
        return {};
    const QRect rect = rowRect(row);
    const int x = itemLeft(index);
    return {x, rect.y(), std::max(0, rect.width() - x), rect.height()};
}

QModelIndex LevelTreeView::indexAt(const QPoint &point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    return shownIndex(rowAt(point.y()));
}

QModelIndex LevelTreeView::buttonAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || LevelTreeModel::kindOf(index) != LevelTreeModel::Level
        || point.x() >= mIndentation)
        return {};
    return index;
}

void LevelTreeView::toggle(const QModelIndex &level)
{
    setExpanded(level, !isExpanded(level));
}

void LevelTreeView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!isOwn(index))
        return;
    // As in any tree view, a node scrolled to shows: its level opens.
    if (LevelTreeModel::kindOf(index) != LevelTreeModel::Level && state() == NoState)
        expand(levelNodeOf(index));
    const int row = shownRow(index);
    if (row < 0)
        return;
    // Counts whole rows, so that a row brought in at the bottom is not cut off: with fit 5, top 2
    // and row 9, the new top is 5 and rows 5 to 9 show.
    const int fit = std::max(1, viewport()->height() / rowHeight());
    int top = topRow();
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + fit)
            top = row - fit + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - fit + 1;
        break;
    case PositionAtCenter:
        top = row - fit / 2;
        break;
    }
    verticalScrollBar()->setValue(top);
}

void LevelTreeView::updateGeometries()
{
    const int fit = std::max(1, viewport()->height() / rowHeight());
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(fit);
    // The bar counts rows, and its range ends where the last page is full: 12 rows with 5 that fit
    // give 0 to 7.
    bar->setRange(0, std::max(0, shownRowCount() - fit));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void LevelTreeView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx);
    // dy comes in the bar's unit, rows, and scroll needs pixels.
    if (dy != 0)
        viewport()->scroll(0, dy * rowHeight());
}

int LevelTreeView::horizontalOffset() const
{
    return 0;
}

int LevelTreeView::verticalOffset() const
{
    return topRow() * rowHeight();
}

bool LevelTreeView::isIndexHidden(const QModelIndex &index) const
{
    return index.isValid() && shownRow(index) < 0;
}

void LevelTreeView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    QItemSelection selection;
    // Clamping to 0 takes an area that reaches above the viewport from its top row, and the last
    // row bounds one that reaches below the rows. With no row hit the empty selection is still
    // passed on, since the command may ask to clear.
    const int last = std::min(rowAt(std::max(0, area.bottom())), shownRowCount() - 1);
    for (int row = std::max(0, rowAt(std::max(0, area.top()))); row <= last; ++row) {
        const QModelIndex index = shownIndex(row);
        selection.select(index, index);
    }
    selectionModel()->select(selection, command);
}

QRegion LevelTreeView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int top = topRow();
    // One more than the whole rows, for a row partly seen at the bottom. Nodes in folded levels
    // give -1, which is below top and is left out.
    const int shown = viewport()->height() / rowHeight() + 1;
    for (const QItemSelectionRange &range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r) {
            const int row = shownRow(mModel->index(r, 0, range.parent()));
            if (row >= top && row <= top + shown)
                region += rowRect(row);
        }
    }
    return region;
}

QModelIndex LevelTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    const int count = shownRowCount();
    if (count == 0)
        return {};
    QModelIndex current = currentIndex();
    // A node hidden in a folded level moves from its level's row.
    if (current.isValid() && shownRow(current) < 0)
        current = levelNodeOf(current);
    const int row = shownRow(current);
    if (row < 0)
        return shownIndex(0);
    const bool level = LevelTreeModel::kindOf(current) == LevelTreeModel::Level;
    const int page = std::max(1, viewport()->height() / rowHeight());
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return shownIndex(std::max(0, row - 1));
    case MoveDown:
    case MoveNext:
        return shownIndex(std::min(count - 1, row + 1));
    case MovePageUp:
        return shownIndex(std::max(0, row - page));
    case MovePageDown:
        return shownIndex(std::min(count - 1, row + page));
    case MoveHome:
        return shownIndex(0);
    case MoveEnd:
        return shownIndex(count - 1);
    case MoveLeft:
        // Left folds an open level and stays on it; from a child it goes up to the level. Folding
        // and unfolding both return the same node, so only the next press moves on.
        if (level && isExpanded(current)) {
            collapse(current);
            return current;
        }
        return level ? current : levelNodeOf(current);
    case MoveRight:
        if (level && !isExpanded(current)) {
            expand(current);
            return current;
        }
        return level ? shownIndex(row + 1) : current;
    }
    return current;
}

void LevelTreeView::keyboardSearch(const QString &search)
{
    const int count = shownRowCount();
    if (count == 0 || search.isEmpty())
        return;
    // Keys typed in quick succession make one text; the same key again goes on to the next
    // row that begins with it.
    if (mSearchTimer.isValid() && mSearchTimer.elapsed() <= QApplication::keyboardInputInterval())
        mSearchText += search;
    else
        mSearchText = search;
    mSearchTimer.start();
    QString text = mSearchText;
    const bool sameKey = std::all_of(text.cbegin(), text.cend(),
                                     [&text](QChar c) { return c == text.front(); });
    if (sameKey)
        text.truncate(1);
    // A longer text may still fit the current row; the rows on show, round to the top.
    const int current = std::max(0, shownRow(currentIndex()));
    const int first = sameKey ? 1 : 0;
    // With 4 rows and the current one at 2, a single or repeated key tries 3, 0, 1, 2 and a longer
    // text 2, 3, 0, 1.
    for (int step = first; step < count + first; ++step) {
        const QModelIndex index = shownIndex((current + step) % count);
        if (index.data(Qt::DisplayRole).toString().startsWith(text, Qt::CaseInsensitive)) {
            setCurrentIndex(index);
            return;
        }
    }
}

void LevelTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && hasFocus() && shownRow(current) >= 0) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // The child number must be the shown row, since LevelTreeAccessible numbers its children
        // that way.
        event.setChild(shownRow(current));
        QAccessible::updateAccessibility(&event);
    }
}

void LevelTreeView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const int height = rowHeight();
    const QRect area = event->rect();
    const int top = topRow();
    // Only rows touched by the area are painted: with top 4, height 20 and an area from y 30 to
    // 75, rows 5 to 7.
    const int first = top + std::max(0, area.top()) / height;
    const int last = std::min(shownRowCount() - 1, top + std::max(0, area.bottom()) / height);
    if (first > last)
        return;
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    base.viewItemPosition = QStyleOptionViewItem::OnlyOne;
    base.showDecorationSelected = true;
    for (int row = first; row <= last; ++row)
        paintRow(painter, base, row, (row - top) * height);
}

void LevelTreeView::paintRow(QPainter &painter, const QStyleOptionViewItem &base, int row, int y)
{
    const QModelIndex index = shownIndex(row);
    const int number = LevelTreeModel::numberOf(index);
    const bool isLevel = LevelTreeModel::kindOf(index) == LevelTreeModel::Level;
    const int itemX = itemLeft(index);
    const int width = viewport()->width();
    const int height = rowHeight();

    // The states and colours of a tree view's row: rows are chosen whole, so the selection
    // also covers the indentation.
    QStyleOptionViewItem option = base;
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    if (selected)
        option.state |= QStyle::State_Selected;
    if (hasFocus() && index == currentIndex())
        option.state |= QStyle::State_HasFocus;
    const bool hovered = index == mHover;
    if (hovered)
        option.state |= QStyle::State_MouseOver;
    if (option.state & QStyle::State_Enabled) {
        QPalette::ColorGroup group = QPalette::Active;
        if (!(index.flags() & Qt::ItemIsEnabled)) {
            option.state &= ~QStyle::State_Enabled;
            group = QPalette::Disabled;
        } else if (!(option.state & QStyle::State_Active)) {
            group = QPalette::Inactive;
        }
        option.palette.setCurrentColorGroup(group);
    }
    option.rect = QRect(0, y, itemX, height);
    style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);

    // The buttons and lines the style draws for a tree: the level's column, then the child's.
    QStyleOptionViewItem branch = base;
    QStyle::State extra = QStyle::State_None;
    if (isEnabled())
        extra |= QStyle::State_Enabled;
    if (window()->isActiveWindow())
        extra |= QStyle::State_Active;
    if (selected)
        extra |= QStyle::State_Selected;
    if (hovered)
        extra |= QStyle::State_MouseOver;
    // Tells the style that a line goes on down to the next level; numbers begin at 1, so the last
    // level's equals levelCount.
    const QStyle::State levelSibling
            = number < mModel->levelCount() ? QStyle::State_Sibling : QStyle::State_None;
    branch.rect = QRect(0, y, mIndentation, height);
    if (isLevel) {
        branch.state = extra | QStyle::State_Item | QStyle::State_Children | levelSibling;
        if (isExpanded(index))
            branch.state |= QStyle::State_Open;
        drawBranch(painter, branch);
    } else {
        // A child row fills two columns: its own branch in the second, then in the first the line
        // that passes by to the next level, without State_Item since no node sits there.
        branch.rect.translate(mIndentation, 0);
        branch.state = extra | QStyle::State_Item;
        if (LevelTreeModel::kindOf(index) == LevelTreeModel::Map && mModel->hasScenarioNode(number))
            branch.state |= QStyle::State_Sibling;
        drawBranch(painter, branch);
        branch.rect.translate(-mIndentation, 0);
        branch.state = extra | levelSibling;
        drawBranch(painter, branch);
    }

    option.rect = QRect(itemX, y, std::max(0, width - itemX), height);
    itemDelegateForIndex(index)->paint(&painter, option, index);
}

void LevelTreeView::drawBranch(QPainter &painter, const QStyleOptionViewItem &branch)
{
    const qreal ratio = painter.device()->devicePixelRatio();
    // Drawn where the branch falls on an even or odd pixel, as on the screen, in a picture one
    // pixel larger.
    const QPoint offset(branch.rect.x() & 1, branch.rect.y() & 1);
    // Pictures are told apart by state, size, palette, ratio and offset; the style is not in the
    // key, so changeEvent must empty the cache when it changes. The last field packs the offset
    // into 0 to 3: a branch at x 19, y 40 gives 1.
    const BranchKey key{int(branch.state), branch.rect.size(), branch.palette.cacheKey(), ratio,
                        offset.x() | (offset.y() << 1)};
    const QPixmap &picture = mBranches.get(key, [&] {
        QImage image((QSizeF(branch.rect.size() + QSize(1, 1)) * ratio).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        {
            // In a block of its own so that the painter has ended before the pixels are read and
            // the image is moved into the pixmap.
            QPainter painting(&image);
            QStyleOptionViewItem placed = branch;
            placed.rect.moveTopLeft(offset);
            style()->drawPrimitive(QStyle::PE_IndicatorBranch, &placed, &painting, this);
        }
        const auto *pixels = reinterpret_cast<const QRgb *>(image.constBits());
        // Four bytes a pixel leave no padding at line ends, so the image can be read as one run. A
        // blank branch is kept as a null pixmap, which saves both drawing it and making it again.
        const bool blank = std::all_of(pixels, pixels + image.sizeInBytes() / sizeof(QRgb),
                                       [](QRgb pixel) { return qAlpha(pixel) == 0; });
        return blank ? QPixmap() : QPixmap::fromImage(std::move(image));
    });
    if (!picture.isNull())
        painter.drawPixmap(QRectF(branch.rect), picture,
                           QRectF(QPointF(offset) * ratio, QSizeF(branch.rect.size()) * ratio));
}

void LevelTreeView::mousePressEvent(QMouseEvent *event)
{
    // A press on a level's button folds or unfolds it, and neither chooses nor clicks the node.
    const QModelIndex button = buttonAt(event->position().toPoint());
    if (button.isValid() && event->button() == Qt::LeftButton) {
        // Remembered so that the release is swallowed too; the base view has not seen this press
        // and must not take its release for a click.
        mPressOnButton = true;
        toggle(button);
        event->accept();
        return;
    }
    mPressOnButton = false;
    QAbstractItemView::mousePressEvent(event);
}

void LevelTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (mPressOnButton) {
        mPressOnButton = false;
        event->accept();
        return;
    }
    QAbstractItemView::mouseReleaseEvent(event);
}

void LevelTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (buttonAt(point).isValid()) {
        // Qt sends a double click in place of the second press, so it is treated as one: two quick
        // clicks on a button toggle it twice.
        mousePressEvent(event);
        return;
    }
    // Persistent, because slots of the base's doubleClicked may change the model before the index
    // is used again.
    const QPersistentModelIndex index = indexAt(point);
    QAbstractItemView::mouseDoubleClickEvent(event);
    // A double click on a level row folds or unfolds it too.
    if (index.isValid() && LevelTreeModel::kindOf(index) == LevelTreeModel::Level
        && event->button() == Qt::LeftButton && state() == NoState)
        toggle(index);
}

void LevelTreeView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    if (current.isValid() && LevelTreeModel::kindOf(current) == LevelTreeModel::Level) {
        // Taken before the base view, which could treat these characters as a keyboard search.
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Asterisk:
            expand(current);
            event->accept();
            return;
        case Qt::Key_Minus:
            collapse(current);
            event->accept();
            return;
        default:
            break;
        }
    }
    QAbstractItemView::keyPressEvent(event);
}

bool LevelTreeView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        setHover(indexAt(static_cast<QHoverEvent *>(event)->position().toPoint()));
        break;
    case QEvent::HoverLeave:
    case QEvent::Leave:
        setHover({});
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void LevelTreeView::setHover(const QModelIndex &index)
{
    if (index == mHover)
        return;
    // The whole row shows the mouse over it, its indentation too.
    for (const int row : {shownRow(mHover), shownRow(index)}) {
        if (row >= 0)
            viewport()->update(rowRect(row));
    }
    mHover = index;
}

void LevelTreeView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        mBranches.clear();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A new font or style can change the delegate's size hint, and with it how many rows fit.
        mRowHeight = -1;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

} // namespace Vortalis
