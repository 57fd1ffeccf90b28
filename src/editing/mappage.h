#pragma once

#include "mappreview.h"
#include "tilesheet.h"

#include <QFrame>
#include <QImage>

#include <array>
#include <vector>

class QLabel;

namespace Vortalis {

class LevelStore;

// The map page: a 640 x 480 drawing area inside a 2-pixel sunken frame. It keeps what was
// drawn on it in a back image that is never cleared and repaints from it, only where something
// changed; a preview (the cell under the pointer, a rectangle being dragged) is painted over
// it, never into it. The letters "E" and "S" lie above the drawing. Mouse events, also moves
// without a button, are reported in the drawing area's coordinates, as real numbers.
class MapPage : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kFrameWidth = 2;

    explicit MapPage(QWidget *parent = nullptr);

    std::array<QLabel *, 2> Label2{};

    const QImage &backImage() const { return mBack; }

    // Draws the level's 768 cells from the sheet over the back image and schedules a repaint
    // of the whole area; returns how many cells were drawn.
    int drawLevel(const QImage &sheet, const LevelStore &store, int level);
    // One cell of the level as drawLevel draws it, with the sheet the level was last drawn
    // with, repainting only that cell; a cell outside the grid, or a page never drawn, changes
    // nothing. Painting shows each cell at once with this, without a redraw.
    void drawCell(const LevelStore &store, int level, int row, int column);

    // The sheet in the back image's format, made again only when the picture changes.
    const TileSheet &sheetFor(const QImage &picture);

    // The preview over the picture; each change repaints only the cells it touches. The hover
    // tile is a cell of the sheet the level was last drawn with.
    const MapPreview &preview() const { return mPreview; }
    void showHover(std::optional<QPoint> cell, int sheetCell);
    void showOutline(std::optional<QRect> cells);
    void showSelection(std::optional<QRect> cells);
    void showSelectionSet(std::optional<CellSet> cells);
    // `sheetCells`: the tile of each cell of `cells`, row after row.
    void showFloating(std::optional<QRect> cells, std::vector<int> sheetCells = {});
    void showMarkedCells(std::vector<QPoint> cells);
    // Where the level's findings lie; they stay over whatever is drawn until told otherwise.
    void showMarks(MapMarks marks);
    // The cell under a point of the widget; nothing outside the drawing area.
    std::optional<QPoint> cellAt(const QPoint &widgetPosition) const;

signals:
    void mousePressed(int button, Qt::KeyboardModifiers shift, QPointF position);
    void mouseMoved(int buttons, Qt::KeyboardModifiers shift, QPointF position);
    void mouseReleased(int button, Qt::KeyboardModifiers shift, QPointF position);
    // The page went out of sight: whatever was being dragged on it is over.
    void hidden();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QPointF areaPosition(const QMouseEvent *event) const;
    QRect widgetRect(const QRect &areaRect) const;
    void repaintArea(const QRegion &areaRegion);

    QImage mBack;
    TileSheet mSheet;
    MapPreview mPreview;
};

} // namespace Vortalis
