#pragma once

#include "maptool.h"

#include <optional>

namespace Vortalis {

// Painting by hand with the left button: each event the pointer is reported in may paint the
// cell under it, at the brush's density, unless it is the cell painted last. A fast drag is
// reported a few cells apart, so an event also paints the cells on the straight line from the
// cell reported before it, each after its own density test. A painted cell shows its tile at
// once; the release redraws the level. Only the left button alone paints. A stroke, from the
// press to the release, is one step of the history.
class FreeHandTool : public MapTool
{
public:
    QString name() const override { return QStringLiteral("MainLevee"); }
    QString caption() const override { return QStringLiteral("&Main levée"); }
    QString shortcut() const override { return QStringLiteral("Shift+F4"); }

    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &host, const MapToolEvent &event) override;
    void release(MapToolHost &host, const MapToolEvent &event) override;
    void cancel() override;

    // The cell painted last (LastCellX, LastCellY): (0, 0) at start-up, (-1, -1) after a stroke.
    QPoint lastCell() const { return mLastCell; }

private:
    // The cells from the one reported before to this one.
    void paintTo(MapToolHost &host, Qt::MouseButtons buttons, QPoint cell);
    // The density test, then the paint; a cell outside the grid only becomes the last cell.
    void paint(MapToolHost &host, QPoint cell);

    QPoint mLastCell{0, 0};
    // The cell of the stroke's previous event; none before its first.
    std::optional<QPoint> mPrevious;
};

} // namespace Vortalis
