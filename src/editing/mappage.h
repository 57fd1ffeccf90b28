#pragma once

#include "tilesheet.h"

#include <QFrame>
#include <QImage>

#include <array>

class QLabel;

namespace Vortalis {

class LevelStore;

// The map page: a 640 x 480 drawing area inside a 2-pixel sunken frame. It keeps what was
// drawn on it in a back image that is never cleared and repaints from it, only where something
// changed. The letters "E" and "S" lie above the drawing. Mouse events are reported in the
// drawing area's coordinates, as real numbers.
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
    // A box over a cell (clipped to the drawing area), repainting only that cell.
    void drawBox(const QRect &box, QRgb colour);

    // The sheet in the back image's format, made again only when the picture changes.
    const TileSheet &sheetFor(const QImage &picture);

signals:
    void mousePressed(int button, Qt::KeyboardModifiers shift, QPointF position);
    void mouseMoved(int buttons, Qt::KeyboardModifiers shift, QPointF position);
    void mouseReleased(int button, Qt::KeyboardModifiers shift, QPointF position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF areaPosition(const QMouseEvent *event) const;
    QRect widgetRect(const QRect &areaRect) const;

    QImage mBack;
    TileSheet mSheet;
};

} // namespace Vortalis
