#pragma once

#include "maptool.h"

namespace Vortalis {

// A fill: a left click paints, at the brush's density and as one step, every cell joined to
// the clicked one through its four neighbours that holds the same code.
class FillTool : public MapTool
{
public:
    QString name() const override { return QStringLiteral("Remplissage"); }
    QString caption() const override { return QStringLiteral("Rem&plissage"); }
    QString shortcut() const override { return QStringLiteral("Shift+F6"); }

    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &, const MapToolEvent &) override { }
    void release(MapToolHost &, const MapToolEvent &) override { }

    // The writes of a fill from `start`, one chance number per region cell in row order.
    // Nothing, and no number drawn, when `start` is outside the grid or holds the brush already.
    static std::vector<CellWrite> writes(RandomSource &random, const LevelStore &store, int level,
                                         QPoint start);
    // The cells of the region a fill from `start` covers, in row order.
    static std::vector<QPoint> region(const LevelStore &store, int level, QPoint start);
};

} // namespace Vortalis
