#pragma once

#include <QObject>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;

namespace Vortalis {

class MapTool;
class MapToolController;

// Makes the brush menu's item of each tool from what the tool says of itself (its name,
// caption, shortcut and whether it can be chosen), keeps the items in one exclusive group so
// that one shape carries the mark, and chooses the tool when its item is triggered. A new tool
// is one class and one call of add(); nothing else of the menus needs to know of it.
class MapToolRegistry : public QObject
{
    Q_OBJECT

public:
    // The items go into `menu`, each after the previous one and before `end` (nullptr: at the
    // end of the menu).
    MapToolRegistry(MapToolController &controller, QMenu &menu, QAction *end,
                    QObject *parent = nullptr);

    // A tool the controller holds already gets its item.
    QAction &add(MapTool &tool);
    // Gives the tool to the controller, then makes its item; the tool is returned to the caller.
    template<class Tool>
    Tool &add(std::unique_ptr<Tool> tool)
    {
        static_assert(std::is_base_of_v<MapTool, Tool>);
        Tool &added = *tool;
        adopt(std::unique_ptr<MapTool>(std::move(tool)));
        add(static_cast<MapTool &>(added));
        return added;
    }

    // Marks the tool's item and makes the tool the left button's.
    void choose(MapTool &tool);
    // nullptr for a tool without an item.
    QAction *actionOf(const MapTool &tool) const;
    const QActionGroup &group() const { return *mGroup; }
    // Greys the items of the tools that cannot be chosen now.
    void updateEnabled();

    // What objectName the item of a tool of this name gets.
    static QString actionName(const QString &toolName);

private:
    void adopt(std::unique_ptr<MapTool> tool);

    MapToolController &mController;
    QMenu &mMenu;
    QAction *mEnd;
    QActionGroup *mGroup;
    std::vector<std::pair<MapTool *, QAction *>> mItems;
};

} // namespace Vortalis
