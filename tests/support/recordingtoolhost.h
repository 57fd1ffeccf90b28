#pragma once

#include "editing/document.h"
#include "editing/mapcells.h"
#include "editing/maptool.h"
#include "editing/randomsource.h"

#include <vector>

namespace Vortalis::Testing {

// Stands in for the map page's controller: tools write to its document, draw their chances from
// its random source, and what they show is recorded. For tests that link the editing layer.
class RecordingToolHost : public MapToolHost
{
public:
    RecordingToolHost(Document &document, RandomSource &random)
        : mDocument(document)
        , mRandom(random)
    { }

    Document &document() override { return mDocument; }
    RandomSource &random() override { return mRandom; }
    void showCell(QPoint cell) override { shown.push_back(cell); }
    void outlineChanged() override { ++outlineChanges; }
    void pickCode(char code) override { picked.push_back(code); }

    // An event at a position of the drawing area, as the controller makes it.
    static MapToolEvent at(QPointF position, Qt::MouseButton button = Qt::NoButton,
                           Qt::MouseButtons buttons = Qt::NoButton)
    {
        MapToolEvent event;
        event.position = position;
        event.cell = MapCells::cellOf(position);
        event.button = button;
        event.buttons = buttons;
        return event;
    }

    std::vector<QPoint> shown; // the cells shown at once, in order
    std::vector<char> picked;
    int outlineChanges = 0;

private:
    Document &mDocument;
    RandomSource &mRandom;
};

} // namespace Vortalis::Testing
