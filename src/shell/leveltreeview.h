#pragma once

#include "keptvalues.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QPixmap>

#include <vector>

namespace Vortalis {

class LevelTreeModel;

// The view of the level tree. It shows the rows of a LevelTreeModel the way a tree view does:
// level rows at the top, each with an expand button, and its map and scenario rows under it,
// one indentation further in, while it is expanded. The shape of that model is known (two or
// three rows a level), so the view keeps just one flag a level and finds any row by arithmetic:
// listing a whole new document costs a pass over 1000 bytes, where a general tree view lays out
// every node and keeps a persistent index for each open level, which cost a third of reading
// the file.
class LevelTreeView : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit LevelTreeView(QWidget *parent = nullptr);

    // Takes a LevelTreeModel only; any other model leaves the view empty.
    void setModel(QAbstractItemModel *model) override;

    // Whether the row is a level row whose children show. New levels come folded, as in any
    // tree view; the code that lists them expands them.
    bool isExpanded(const QModelIndex &index) const;
    void setExpanded(const QModelIndex &index, bool expanded);
    void expand(const QModelIndex &index) { setExpanded(index, true); }
    void collapse(const QModelIndex &index) { setExpanded(index, false); }
    void expandAll();

    // Pixels a row is moved in for each step of depth; a level row is moved in once, for its
    // expand button.
    int indentation() const { return mIndentation; }
    void setIndentation(int pixels);

    // The rows on show, from the top: what the view lays out and what assistive tools list.
    int shownRowCount() const;
    QModelIndex shownIndex(int row) const;
    // -1 when the index is not on show (a child of a folded level, or not of the model).
    int shownRow(const QModelIndex &index) const;
    int rowHeight() const;
    // Changes whenever the rows on show do.
    quint64 shape() const { return mShape; }

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void keyboardSearch(const QString &search) override;
    void reset() override;
    // Also measures the rows again: the base view calls it when the delegate changes.
    void doItemsLayout() override;

signals:
    void expanded(const QModelIndex &index);
    void collapsed(const QModelIndex &index);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool isOwn(const QModelIndex &index) const;
    // The level index of a level row of the model, or -1.
    int expandableLevel(const QModelIndex &index) const;
    QModelIndex levelNodeOf(const QModelIndex &index) const;
    int itemLeft(const QModelIndex &index) const;
    // The whole width of a shown row, in the viewport.
    QRect rowRect(int row) const;
    int topRow() const;
    int rowAt(int y) const;
    // The button of a level row under the point, or an invalid index.
    QModelIndex buttonAt(const QPoint &point) const;
    void toggle(const QModelIndex &level);
    void rowsRemovedFromModel(const QModelIndex &parent, int first, int last);
    void shapeChanged();
    void ensureRows() const;
    void paintRow(QPainter &painter, const QStyleOptionViewItem &base, int row, int y);
    void setHover(const QModelIndex &index);
    // Draws what the style draws for a branch, from a picture kept for the same state, size,
    // palette and pixel parity: a tree shows the same few buttons over and over.
    void drawBranch(QPainter &painter, const QStyleOptionViewItem &branch);

    LevelTreeModel *mModel = nullptr;
    std::vector<char> mExpanded; // by level index
    // The shown row of each level, and the count of shown rows last; rebuilt when stale.
    mutable std::vector<int> mFirstRow;
    mutable bool mRowsStale = true;
    mutable int mRowHeight = -1;
    int mIndentation = 20;
    quint64 mShape = 0;
    QPersistentModelIndex mHover; // the node under the mouse
    struct BranchKey
    {
        int state = 0;
        QSize size;
        qint64 palette = 0;
        qreal ratio = 1.0;
        int parity = 0; // of the position, for styles that draw dotted lines
        bool operator==(const BranchKey &) const = default;
    };
    // A few states by a few sizes; a null picture where the style draws nothing.
    KeptValues<BranchKey, QPixmap, 32> mBranches;
    QString mSearchText; // what the user typed to find a row
    QElapsedTimer mSearchTimer;
    bool mPressOnButton = false; // the press that the release ends fell on a level's button
};

} // namespace Vortalis
