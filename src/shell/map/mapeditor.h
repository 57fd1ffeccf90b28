#pragma once

#include "document/catalogue.h"
#include "document/stampshelf.h"
#include "editing/blocktransform.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QKeyEvent;
class QMenu;
class QTimer;
class QWidget;

namespace Vortalis {

class BrushPanel;
class CellClipboard;
class Document;
class MapPage;
class MapPaste;
class MapSelection;
class MapTool;
class MapToolController;
class MapToolRegistry;
class PasteTool;
class Prompter;
class RandomSource;
class SelectionTool;
class CellBlock;

// The map page and everything that edits a level on it: the tools and their items, the object
// and brush menus that say what and how densely the tools paint, the selected cells with cut,
// copy, paste and erase, and the drawing of the current level as the document changes. The
// window places the page among its pages and the menus in its menu bar, and says when the page
// is on show; the room asks for its page when a command needs it (signal mapPageWanted).
// Its operations are split by topic over mapeditor*.cpp.
class MapEditor : public QObject
{
    Q_OBJECT

public:
    // `window` holds the menus, and is where their keys and Escape are taken.
    MapEditor(Document &document, Prompter &prompter, QWidget &window);
    ~MapEditor() override;

    // --- The page (mapeditor.cpp) ---
    // The map page's place among the window's pages, as the mouse handlers receive it.
    static constexpr int kMapPageIndex = 2;
    // Made without a parent: the window puts it among its pages (Pict[2]).
    MapPage *mapPage() const { return mMapPage; }
    // What the brush is and the cell under the pointer, for the window to place under the tree;
    // made without a parent.
    BrushPanel *brushPanel() const { return mBrushPanel; }
    // The tools of the map page; the shape items choose the left button's.
    MapToolController *mapTools() const { return mMapTools; }
    MapToolRegistry &toolRegistry() const { return *mToolRegistry; }
    // The window tells whether the map page is the page on show, before it changes pages.
    void setOnShow(bool onShow);
    bool isOnShow() const { return mOnShow; }

    // "tiles.bmp" as read at start-up; a null image when it could not be read.
    void setTiles(const QImage &sheet);
    const QImage &tiles() const { return Tiles; }
    // What ReDrawMap draws with: Tiles, or the built-in sheet when "tiles.bmp" could not be read.
    const QImage &drawingSheet() const;
    // Painting and shapes draw their chances from here; tests put in their own.
    void setRandomSource(RandomSource &random);

    void ReDrawMap();
    // The redraw at the release of a stroke or a shape: the rule box only when the brush
    // menu's item asks for it, as when the map is shown.
    void redrawAfterStroke();
    // Whether a broken level is told of in a box after a stroke and when its map is shown.
    bool reportsProblems() const;
    // The current level drawn as it is, without a wall repair or a rule box: after an undo or
    // a redo, showing the level is no change of its own.
    void drawLevelAsItIs();
    // A gesture or a selection belongs to the level on show: dropped before another is chosen.
    void cancelGesture();
    // A click on a thumbnail just showed the map page: the rest of a double click that lands
    // on the page is not painting.
    void ignoreClickTail();

    // --- The marks of the level's findings (mapeditor_marks.cpp) ---
    // Whether "M&ontrer les problèmes sur la carte" is checked.
    bool marksShown() const;
    // Picks out a cell of the current level for a moment, as the user is taken to it.
    void highlightCell(QPoint cell);
    static constexpr int kHighlightMilliseconds = 1500;

    // Mouse events of the pages, in the drawing area's coordinates; only the map page paints.
    void Pict_MouseDown(int index, int button, Qt::KeyboardModifiers shift, QPointF position);
    void Pict_MouseMove(int index, int buttons, Qt::KeyboardModifiers shift, QPointF position);
    void Pict_MouseUp(int index, int button, Qt::KeyboardModifiers shift, QPointF position);

    // --- The object and brush menus (mapeditor_menus.cpp) ---
    // "&Objet" and "&Pinceau", for the window's menu bar.
    QMenu *objectMenu() const { return mnu[2]; }
    QMenu *brushMenu() const { return mnu[3]; }
    void mnuObj_Click(int index);
    void mnuObjGarde_Click(int index);
    void mnuObjTele_Click(int index);
    void mnuPinceau_Click(int index);

    // --- Selected cells and the clipboard (mapeditor_clipboard.cpp) ---
    // Appends cut, copy, paste, erase and select all to the window's "&Edition".
    void addClipboardItems(QMenu &menu);
    SelectionTool *selectionTool() const { return mSelectionTool; }
    // Current while a paste waits for its place.
    PasteTool *pasteTool() const { return mPasteTool; }
    const MapSelection &selection() const;
    const MapPaste &pendingPaste() const;
    void cutCells();
    void copyCells();
    // Takes the clipboard's cells and lets them float over the map page until a click places
    // them; a clipboard without cells is refused with its reason.
    void pasteCells();
    void eraseCells();
    void selectAllCells();
    // Ends a paste that floats and waits for its place, as Escape does; false when none does.
    bool endFloatingPaste();
    bool pasteFloating() const;
    // "Sélectionner les &semblables": every cell of the level holding the code under the
    // pointer, or the brush's when the pointer is off the map, as a set, with the Sélection
    // tool.
    void selectSameCells();

    // --- Flips, turns and pushes of the selected cells or the floating paste
    // (mapeditor_transform.cpp) ---
    // The selected cells, one step, or the floating block before it is placed; nothing
    // without either.
    void transformCells(BlockTransform::Kind kind);
    // The selected cells moved by `offset` as a move does, the pushes of one selection
    // without a pause of a second making one step; or the floating block pushed. False when
    // there is neither.
    bool nudge(QPoint offset);

    // --- Stamps (mapeditor_stamps.cpp) ---
    StampShelf &stamps() { return mStamps; }
    // Reads the stamps kept in `folder` (the user's data folder at start-up); a file set
    // aside is said.
    void loadStamps(const QString &folder);
    // The selected cells kept as the stamp; said when nothing is selected.
    void keepStamp(int number);
    // The stamp floats over the map page, placed by each click until given up.
    void floatStamp(int number);
    void eraseStamp(int number);

signals:
    // A command needs the current level's map page on show: the window shows it as a click on
    // the level's map node does, or leaves it when there is no current level.
    void mapPageWanted();
    // A paste began to float or stopped: Annuler gives it up first.
    void pasteFloatingChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // mapeditor.cpp
    void createMapPage(QWidget &window);
    // Draws the current level on the map page, after its wall repair when asked, then shows
    // the rule box when asked and it breaks a rule.
    void drawCurrentLevel(bool repair, bool report);
    // Another change of a level's cells or decor shows as a new picture, without a second
    // rule check.
    void onLevelChanged(int level);
    // Whether a mouse event of the map page is the rest of a double click whose first click
    // chose a thumbnail.
    bool isClickTail(QEvent *event);

    // The brush panel follows the brush, the tool, the current level and its decor, and the
    // pointer over the map page.
    void createBrushPanel();
    void showBrush();
    void showShape();
    void showPointerCell(std::optional<QPoint> cell);

    // mapeditor_marks.cpp
    void createMarks();
    // The marks follow the current level's findings and the item.
    void updateMarks();
    // The messages of the findings of the current level that name the cell, one a line.
    QString findingsAt(QPoint cell) const;
    bool showTip(QEvent *event);

    // mapeditor_menus.cpp
    void createObjectMenu(QWidget &window);
    void createBrushMenu(QWidget &window);
    void registerTools();
    // One pick in the object menus: the item's mark, and its code as the brush.
    void chooseObject(Catalogue::MenuGroup group, QAction *item, int index);
    // The right button's pick: the code's menu item is chosen.
    void pickCode(char code);
    // The menu item of an entry of the object menus; nullptr for an index the group lacks.
    QAction *objectItem(Catalogue::MenuGroup group, int index) const;

    // mapeditor_clipboard.cpp
    void updateClipboardItems();
    // The tools' preview changed: a paste given up gives the left button back to the tool it
    // had, and the items follow the selection.
    void followClipboardTools();
    // After a release: a paste that landed leaves its cells selected, with the selection tool.
    void selectPastedCells();
    // A change of the cells of the current level through the selection: redrawn and checked
    // as a stroke's release is, its wall repair within the same step.
    void changeCells(const std::function<void()> &change);
    // Cut and Erase: the selected cells, rectangle or set, become floor as one step.
    void clearSelectedCells(int kind);
    // Asks for the current level's map page unless it is on show; false when it is not.
    bool showCurrentMapPage();
    // The block floats with its top-left cell under the pointer (or at the first cell), the
    // left button's tool kept to be given back; a stamp's (its number, 0 for a paste) floats
    // on after each click.
    void floatBlock(CellBlock block, int stamp);

    // mapeditor_transform.cpp
    void addTransformItems(QMenu &menu);
    void updateTransformItems();
    // The arrow keys while the map page has the focus; false for another key, or when there
    // is nothing to push.
    bool nudgeKey(const QKeyEvent &event);

    // mapeditor_stamps.cpp
    void createStampMenu(QMenu &brushMenu);
    void updateStampMenu();
    QImage stampPicture(const CellBlock &block) const;

    Document &mDocument;
    Prompter &mPrompter;
    QImage Tiles;
    MapPage *mMapPage = nullptr;
    BrushPanel *mBrushPanel = nullptr;
    std::optional<QPoint> mPointerCell;
    MapToolController *mMapTools = nullptr;
    MapToolRegistry *mToolRegistry = nullptr;
    bool mOnShow = false;
    // Set while ReDrawMap draws the map page, so that the document's changes (its wall repair)
    // do not draw it twice; the tools' gestures draw it themselves as well.
    bool mMapPageDraws = false;
    // Since a click on a thumbnail showed the map page; invalid when none did.
    QElapsedTimer mThumbnailClick;
    bool mInClickTail = false;

    std::array<QMenu *, 4> mnu{}; // the window's menus by their place; only 2 and 3 are ours
    std::array<QAction *, 16> mnuObj{}; // index 0 unused
    std::array<QAction *, 2> mnuObjGarde{};
    std::array<QAction *, 5> mnuObjTele{}; // index 0 unused
    std::array<QAction *, 3> mnuPinceau{};
    // Checkable, in the brush menu: the rule box after each stroke and when a map is shown
    // (remembered between runs).
    QAction *mnuSignaler = nullptr;
    // Checkable, after it: the marks over the map page (remembered between runs).
    QAction *mnuMontrer = nullptr;
    std::optional<QPoint> mHighlight;
    QTimer *mHighlightTimer = nullptr;
    // Each draws the one check mark of its items: every object item of the three object
    // menus, and the densities of the brush menu.
    QActionGroup *mObjectMarks = nullptr;
    QActionGroup *mDensityMarks = nullptr;

    QAction *mnuCouper = nullptr;
    QAction *mnuCopier = nullptr;
    QAction *mnuColler = nullptr;
    QAction *mnuEffacer = nullptr;
    QAction *mnuToutSelectionner = nullptr;
    QAction *mnuSemblables = nullptr;
    CellClipboard *mCellClipboard = nullptr;
    SelectionTool *mSelectionTool = nullptr;
    PasteTool *mPasteTool = nullptr;
    // The left button's tool before Coller, given back when the paste is given up.
    MapTool *mToolBeforePaste = nullptr;
    bool mPasteFloating = false;

    std::array<QAction *, 4> mTransformItems{}; // by BlockTransform::Kind
    // The step the last push of the arrow keys went into, joined by the next push of the same
    // selection within a second.
    QElapsedTimer mNudgeClock;
    quint64 mNudgeStroke = 0;
    QRect mNudgedCells;
    int mNudgeLevel = -1;
    int mNudgeIndex = -1;

    StampShelf mStamps{QString()};
    QMenu *mStampMenu = nullptr;
    int mFloatingStamp = 0; // the stamp the paste tool holds; 0 for a paste
    std::array<QAction *, StampShelf::kCount> mKeepStampItems{};
    std::array<QAction *, StampShelf::kCount> mFloatStampItems{};
};

} // namespace Vortalis
