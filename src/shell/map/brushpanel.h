#pragma once

#include <QFrame>
#include <QImage>
#include <QPoint>

#include <optional>

class QLabel;

namespace Vortalis {

// Under the level tree: what the left button paints and how, so that the designer need not
// open the menus to know it (the object's tile in the current level's decor, its name, the
// density and the shape), and on the map page the cell under the pointer. It only shows what
// it is told; the map editor feeds it.
class BrushPanel : public QFrame
{
    Q_OBJECT

public:
    explicit BrushPanel(QWidget *parent = nullptr);

    // The tile is cut from the sheet as the map page draws it.
    void showObject(const QImage &sheet, char code, int decor);
    // The density item's caption, and the shape item's, mnemonics and all.
    void showDensity(const QString &caption);
    void showShape(const QString &caption);
    // Nothing: the pointer is not over a cell of the map page.
    void showCell(std::optional<QPoint> cell, char code);

    // What a cell of this code is called, as the object menus name it ("Gardes verticaux").
    static QString codeName(char code);

private:
    QLabel *mTile = nullptr;
    QLabel *mObject = nullptr;
    QLabel *mDensity = nullptr;
    QLabel *mShape = nullptr;
    QLabel *mCell = nullptr;
};

} // namespace Vortalis
