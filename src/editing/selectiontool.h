#pragma once

#include "document/cellblock.h"
#include "mapselection.h"
#include "maptool.h"

namespace Vortalis {

// Selects cells with the left button and moves them by dragging from inside the selection, as
// MapSelection tells; a move is one step of the document. The selection is dropped with any
// gesture under way by Escape, another tool, another level or a hidden page.
class SelectionTool : public MapTool
{
public:
    QString name() const override { return QStringLiteral("Selection"); }
    QString caption() const override { return QStringLiteral("Sélec&tion"); }
    QString shortcut() const override { return QStringLiteral("Shift+F7"); }

    const MapSelection &state() const { return mSelection; }
    std::optional<QRect> cells() const { return mSelection.cells(); }
    // Cut to the grid; nothing when no cell of it lies there.
    void select(std::optional<QRect> cells) { mSelection.select(cells); }

    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &host, const MapToolEvent &event) override;
    void release(MapToolHost &host, const MapToolEvent &event) override;
    void cancel() override { mSelection.cancel(); }
    bool busy() const override;
    std::optional<QRect> selection() const override { return mSelection.outline(); }
    Floating floating() const override;
    bool showsBrush() const override { return false; }
    bool redrawsAtRelease() const override { return mMoved; }

private:
    MapSelection mSelection;
    CellBlock mMoving; // the cells a move drags, read at its press
    bool mMoved = false;
};

} // namespace Vortalis
