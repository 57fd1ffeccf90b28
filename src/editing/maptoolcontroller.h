#pragma once

#include "filltool.h"
#include "fixedseedrandom.h"
#include "freehandtool.h"
#include "maptool.h"
#include "pickertool.h"
#include "rectangletool.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QShortcut;
class QWidget;

namespace Vortalis {

class Document;
class MapPage;

// The tools of the map page and the one that the left button uses now. It hands the page's
// mouse events to the tool, the right button's to the picker whatever the tool, drives what
// the page shows over its picture (the brush's tile under the pointer, the tool's outline) and
// drops a gesture under way on Escape, at a change of tool and when the page is hidden. Around
// every gesture it opens and closes the document's stroke, so that a gesture is one step.
class MapToolController : public QObject, private MapToolHost
{
    Q_OBJECT

public:
    // Escape is taken in `shortcutScope` (the window), only while a gesture can be dropped.
    MapToolController(Document &document, MapPage &page, QWidget *shortcutScope,
                      QObject *parent = nullptr);

    FreeHandTool &freeHandTool() { return mFreeHand; }
    RectangleTool &rectangleTool() { return mRectangle; }
    FillTool &fillTool() { return mFill; }
    // Takes a tool of another kind; the controller keeps it for its own lifetime.
    MapTool &addTool(std::unique_ptr<MapTool> tool);

    MapTool &currentTool() const { return *mCurrent; }
    // A gesture of the tool left is dropped.
    void setCurrentTool(MapTool &tool);

    // Chance numbers come from here; tests put in their own.
    void setRandomSource(RandomSource &random) { mRandom = &random; }

    // The page's mouse, in the drawing area's coordinates.
    void press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    void move(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPointF position);
    void release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF position);
    // Drops the gesture under way, leaving the level as it was.
    void cancel();
    // From a press to the end of its release: the page draws itself at the release.
    bool gestureActive() const { return mGesture; }
    // Shows again what the current tool shows, after it was changed from outside its
    // gestures (a selection set by a command).
    void updatePreview() { outlineChanged(); }

signals:
    // A button was released; the level is to be drawn again, inside the gesture's step.
    void released();
    // The right button picked a cell's code for the brush.
    void codePicked(char code);
    // What the current tool shows changed, or another tool was chosen.
    void previewChanged();

private:
    Document &document() override { return mDocument; }
    RandomSource &random() override { return *mRandom; }
    void showCell(QPoint cell) override;
    void outlineChanged() override;
    void pickCode(char code) override { emit codePicked(code); }
    void showHoverAt(std::optional<QPoint> cell);
    MapToolEvent eventAt(QPointF position, Qt::KeyboardModifiers modifiers) const;

    Document &mDocument;
    MapPage &mPage;
    FixedSeedRandom mOwnRandom;
    RandomSource *mRandom = &mOwnRandom;
    FreeHandTool mFreeHand;
    RectangleTool mRectangle;
    FillTool mFill;
    PickerTool mPicker;
    std::vector<std::unique_ptr<MapTool>> mMoreTools;
    MapTool *mCurrent = &mFreeHand;
    QPointer<QShortcut> mCancel; // the window's
    // The tiles of the floating block, looked up again only when its codes or the decor change.
    QByteArray mFloatingCodes;
    int mFloatingDecor = -1;
    std::vector<int> mFloatingTiles;
    bool mGesture = false;
};

} // namespace Vortalis
