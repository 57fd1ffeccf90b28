#pragma once

#include "editing/document.h"
#include "editing/levelrowplan.h"
#include "editing/thumbnailcache.h"
#include "editing/thumbnailrenderer.h"

#include <QAbstractListModel>
#include <QPointer>

#include <utility>
#include <vector>

namespace Vortalis {

class ChangedLevels;

// The levels of the document as a list, one row per level in order: its name ("Niveau 003"),
// its thumbnail, whether it breaks a rule or has warnings, and as tooltip and accessible
// description its decor, its problems and its warnings, one per line. A thumbnail is drawn when a
// view first asks for it, and kept in a cache bounded in bytes. The rows follow the document's
// signals: a change tells of the rows it changed, and of the names of those after them, and only a
// level whose cells or decor changed is drawn again.
class LevelThumbnailModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        HasProblemsRole = Qt::UserRole + 1, // bool
        HasWarningsRole, // bool
        ChangedRole, // bool: changed since the map was saved or opened
    };

    explicit LevelThumbnailModel(const Document &document, QObject *parent = nullptr);

    // The sheet thumbnails are drawn with; until one is given, every level shows the plain
    // placeholder.
    void setTileSheet(const QImage &sheet);
    // The screen's pixels to a logical one: thumbnails are drawn at the screen's pixels, for
    // the same size on screen.
    void setDevicePixelRatio(qreal ratio);
    QPixmap placeholder() const;
    // Where rows find whether their level changed since the map was saved or opened. Not owned;
    // null for none.
    void setChangeSource(const ChangedLevels *changes);

    const ThumbnailCache &cache() const { return mCache; }
    // How many thumbnails have been drawn so far: what a view's request cost.
    int drawnCount() const { return mDrawn; }

    // Thumbnails dragged in the grid carry their level numbers; a drop asks for the move.
    static QString thumbnailMimeType();
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The levels (indexes, ascending) are to close up in their order with `to` of the others
    // before them: the document moves them, and this model follows.
    void levelsMoveRequested(const std::vector<int> &levels, int to);

private:
    std::vector<int> draggedLevels(const QMimeData *data) const;
    // Where the dragged levels land for a drop at (row, parent); -1 for no move.
    int dropTarget(const std::vector<int> &levels, int row, const QModelIndex &parent) const;
    void onPictureChanged(int level);
    void onLevelChanged(int level, Document::LevelParts parts);
    void onLevelInserted(int level);
    void onLevelRemoved(int level);
    void onLevelMoved(int from, int to);
    void onDocumentReplaced();
    // The rows a step over several levels inserts, removes and moves are noted in a plan and
    // listed at its end, in at most two changes of layout, one removal and one insertion.
    void onBatchDone();
    void listPlannedRows();
    // Moves the rows so that row i holds the one that was at order[i]; the persistent indexes
    // go with their rows. False when the order is the one the rows have: nothing is told.
    bool reorderRows(const std::vector<int> &order);
    LevelRowPlan mPlan;
    void onStatusChanged(int first, int last);
    // Rows first..last (clipped to the rows) changed in all but their picture.
    void textsChanged(int first, int last);
    void forgetPicture(int row);
    QPixmap thumbnail(int row) const;
    QString description(int row) const;

    const Document &mDocument;
    QPointer<const ChangedLevels> mChanges;
    // What each row's picture shows: a key of its own for every state of its level's cells and
    // decor, so that a level keeps its picture when it moves to another row.
    std::vector<quint64> mKeys;
    // The view was told the picture changed and has not asked for it since: telling it again
    // at every cell of a stroke would cost more than the stroke.
    mutable std::vector<char> mToldChanged;
    quint64 mNextKey = 0;
    bool mHasSheet = false;
    QImage mSheet;
    qreal mRatio = 1.0;
    mutable ThumbnailRenderer mRenderer;
    mutable ThumbnailCache mCache;
    mutable int mDrawn = 0;
};

} // namespace Vortalis
