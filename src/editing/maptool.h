#pragma once

#include "document/cellset.h"

#include "cellwrite.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QString>
#include <Qt>

#include <optional>
#include <vector>

namespace Vortalis {

class CellBlock;
class Document;
class LevelStore;
class RandomSource;

// One mouse event of the map page as a tool sees it: where it happened in the drawing area's
// pixels, the cell there (x the column, y the row; it may lie outside the grid), the button
// that was pressed or released, the buttons held and the modifiers.
struct MapToolEvent
{
    QPointF position;
    QPoint cell;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
};

// What a tool may do beyond writing to the document: the controller of the map page gives
// tools the page's pictures through it.
class MapToolHost
{
public:
    virtual ~MapToolHost();
    virtual Document &document() = 0;
    virtual RandomSource &random() = 0;
    // A cell of the grid just painted: its tile shows at once over the page's picture, without
    // drawing the whole level again.
    virtual void showCell(QPoint cell) = 0;
    // The tool's outline() changed.
    virtual void outlineChanged() = 0;
    // The tool read a cell's code for the brush.
    virtual void pickCode(char code) = 0;
};

// A tool of the map page: what a gesture of the mouse does to the current level. The controller
// hands it the page's events (a press, the moves, the release), asks it to drop a gesture under
// way (Escape, another tool, the page hidden) and tells it where the pointer rests with no
// button held. A tool changes the level only through the Document, as one step per gesture:
// the controller opens the document's stroke at the press and closes it after the release.
class MapTool
{
public:
    virtual ~MapTool();

    // How the tool is chosen: its item among the shapes of the brush menu, made for it by the
    // map page's tool registry. The name is the item's lasting identity (what tests and later
    // code find it by), the caption and the shortcut (portable text, empty for none) what the
    // user sees. A tool without a name gets no item: the right button's picker and the paste
    // are chosen by the editor itself.
    virtual QString name() const { return {}; }
    virtual QString caption() const { return {}; }
    virtual QString shortcut() const { return {}; }
    // Whether its item can be chosen now; asked again whenever what the tools show changes.
    virtual bool enabled() const { return true; }

    virtual void press(MapToolHost &host, const MapToolEvent &event) = 0;
    virtual void move(MapToolHost &host, const MapToolEvent &event) = 0;
    virtual void release(MapToolHost &host, const MapToolEvent &event) = 0;
    // Drops the gesture under way, leaving the level as it is.
    virtual void cancel() { }
    // The pointer rests over a cell with no button held; nothing when it left the grid.
    virtual void hover(MapToolHost &host, std::optional<QPoint> cell);
    // A gesture that cancel() would drop is under way.
    virtual bool busy() const { return false; }
    // The cells the page outlines while the tool works; nothing for none.
    virtual std::optional<QRect> outline() const { return std::nullopt; }
    // Cells the page outlines one by one while the tool works (a line's); none for none.
    virtual std::vector<QPoint> markedCells() const { return {}; }
    // The cells the tool holds selected, outlined in dashes; nothing for none.
    virtual std::optional<QRect> selection() const { return std::nullopt; }
    // The selected cells when they are a set rather than their rectangle: each is marked.
    virtual std::optional<CellSet> selectionSet() const { return std::nullopt; }
    // A block of cells the page shows floating over its picture, dimmed, with its top-left
    // cell at `topLeft`: where a move or a paste would put them. No block for none.
    struct Floating
    {
        const CellBlock *block = nullptr;
        QPoint topLeft;
    };
    virtual Floating floating() const { return {}; }
    // Whether the brush's tile shows under the resting pointer: not for tools that do not
    // paint with it.
    virtual bool showsBrush() const { return true; }
    // Whether the level is drawn again and checked at the end of the release just handled;
    // a tool whose gesture changed nothing may say no, so that no rule box interrupts it.
    virtual bool redrawsAtRelease() const { return true; }

    // Whether a cell is written, at the brush's density (out of 8), with one number drawn.
    static bool densityLets(RandomSource &random, int density);
    // Appends the brush's write of a cell of a shape when its number lets the density through
    // and the cell does not hold the brush already.
    static void tryBrush(RandomSource &random, const LevelStore &store, int level, QPoint cell,
                         std::vector<CellWrite> &writes);
};

} // namespace Vortalis
