#pragma once

#include "document/cellset.h"

#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>
#include <vector>

class QImage;
class QPainter;

namespace Vortalis {

class TileSheet;

// Where a level's findings lie, as the map page marks them: a red outline round each cell of a
// problem, an orange one round each cell of a warning, a red band over each column that fire
// shares with objects, and one cell picked out for a moment when the user is taken to it.
// Cells are points with x the column and y the row.
struct MapMarks
{
    std::vector<QPoint> problemCells;
    std::vector<QPoint> warningCells;
    quint32 bandColumns = 0; // bit c: column c
    std::optional<QPoint> highlight;

    bool isEmpty() const
    {
        return problemCells.empty() && warningCells.empty() && !bandColumns && !highlight;
    }
    bool operator==(const MapMarks &) const = default;
};

// What the map page shows over its picture without drawing into it: the marks of the level's
// findings; the cell under the pointer with the brush's tile, dimmed, in a thin outline; the
// outline of a rectangle being dragged, a light line outside a dark one so that it shows over any
// tile; the selected cells in a dashed outline; and a block of cells floating over the picture,
// dimmed, where a paste or a move would put it. Each change gives the pixels of the drawing area
// whose look it changes, so that only those are painted again. Cells are points with x the column
// and y the row.
class MapPreview
{
public:
    // Opacity of the brush's tile over the cell under the pointer.
    static constexpr qreal kHoverOpacity = 0.55;

    QRegion setHover(std::optional<QPoint> cell, int sheetCell);
    QRegion setOutline(std::optional<QRect> cells);
    QRegion setSelection(std::optional<QRect> cells);
    // Cells of a selection that is a set, each shown lighter.
    QRegion setSelectionSet(std::optional<CellSet> cells);
    // `sheetCells` gives the tile of each cell of `cells`, row after row; cells may lie partly
    // beyond the grid, and only what lies within it shows.
    QRegion setFloating(std::optional<QRect> cells, std::vector<int> sheetCells = {});
    // Cells outlined one by one as the rectangle's outline is drawn: the cells of a line
    // being dragged. Cells beyond the grid do not show.
    QRegion setMarkedCells(std::vector<QPoint> cells);
    const std::vector<QPoint> &markedCells() const { return mMarked; }
    QRegion setMarks(MapMarks marks);
    const MapMarks &marks() const { return mMarks; }
    std::optional<QPoint> hoverCell() const { return mHover; }
    int hoverSheetCell() const { return mHoverSheetCell; }
    std::optional<QRect> outlineCells() const { return mOutline; }
    std::optional<QRect> selectionCells() const { return mSelection; }
    std::optional<QRect> floatingCells() const { return mFloating; }

    // Opacity of the tiles of a floating block.
    static constexpr qreal kFloatingOpacity = 0.6;

    // Paints the parts of `area` of the picture with the preview over them, in drawing-area
    // coordinates. A tile the sheet lacks leaves only the hover's outline.
    void paintOver(QPainter &painter, const QImage &picture, const TileSheet &sheet,
                   const QRegion &area) const;

    // The pixels of a block of cells.
    static QRect pixelRect(QRect cells);

private:
    // The preview where it meets `part`; the painter's clip must not exceed `part`.
    void paint(QPainter &painter, const TileSheet &sheet, const QRect &part) const;
    void paintMarks(QPainter &painter, const QRect &part) const;
    // True when the outline, painted last and opaque, hides every pixel of `part`, so that the
    // picture below need not be drawn there first.
    bool covers(const QRect &part) const;

    std::optional<QPoint> mHover;
    int mHoverSheetCell = -1;
    std::optional<QRect> mOutline;
    std::optional<QRect> mSelection;
    std::optional<CellSet> mSelectionSet;
    std::optional<QRect> mFloating;
    std::vector<int> mFloatingSheetCells;
    std::vector<QPoint> mMarked;
    MapMarks mMarks;
};

} // namespace Vortalis
