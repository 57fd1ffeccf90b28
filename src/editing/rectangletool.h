#pragma once

#include "maptool.h"

namespace Vortalis {

// A rectangle of the brush, dragged with the left button from one corner cell to the other:
// the outline shows the cells while dragging, the release writes them, each at the brush's
// density, as one step. A release beside the map takes the nearest cell.
class RectangleTool : public MapTool
{
public:
    QString name() const override { return QStringLiteral("Rectangle"); }
    QString caption() const override { return QStringLiteral("&Rectangle"); }
    QString shortcut() const override { return QStringLiteral("Shift+F5"); }

    void press(MapToolHost &host, const MapToolEvent &event) override;
    void move(MapToolHost &host, const MapToolEvent &event) override;
    void release(MapToolHost &host, const MapToolEvent &event) override;
    void cancel() override { mDragging = false; }
    bool busy() const override { return mDragging; }
    std::optional<QRect> outline() const override;

    // The writes of the brush into every cell of `cells` (cut to the grid), one chance number
    // per cell in row order.
    static std::vector<CellWrite> writes(RandomSource &random, const LevelStore &store, int level,
                                         QRect cells);

protected:
    // What a release writes for the rectangle `cells`, and the step it is: shapes dragged as a
    // rectangle choose these and share the gesture.
    virtual std::vector<CellWrite> releaseWrites(RandomSource &random, const LevelStore &store,
                                                 int level, QRect cells) const
    {
        return writes(random, store, level, cells);
    }
    virtual QString stepName() const { return QStringLiteral("rectangle"); }

private:
    bool mDragging = false;
    QPoint mAnchor;
    QPoint mFreeCorner;
};

} // namespace Vortalis
