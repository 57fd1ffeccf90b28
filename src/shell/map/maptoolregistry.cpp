/*
 * Gives map tools their checkable menu items and keeps those items in step with the controller.
 * Adding a tool makes its action, places it before a fixed end action and records the pair. A
 * click then goes through the choice of the tool to the controller, while the controller's preview
 * signal comes back to refresh which items are enabled. The pairs hold plain pointers, so a tool
 * must outlive its item.
 */
#include "maptoolregistry.h"

#include "editing/maptoolcontroller.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace Vortalis {

MapToolRegistry::MapToolRegistry(MapToolController &controller, QMenu &menu, QAction *end,
                                 QObject *parent)
    : QObject(parent)
    , mController(controller)
    , mMenu(menu)
    , mEnd(end)
    , mGroup(new QActionGroup(this))
{
    mGroup->setExclusive(true);
    connect(&mController, &MapToolController::previewChanged, this,
            &MapToolRegistry::updateEnabled);
}

QString MapToolRegistry::actionName(const QString &toolName)
{
    return QStringLiteral("mnuForme") + toolName;
}

void MapToolRegistry::adopt(std::unique_ptr<MapTool> tool)
{
    mController.addTool(std::move(tool));
}

// Items are inserted before mEnd, so the order of the calls is the order in the menu.
QAction &MapToolRegistry::add(MapTool &tool)
{
    auto *action = new QAction(tool.caption(), &mMenu);
    action->setObjectName(actionName(tool.name()));
    const QString shortcut = tool.shortcut();
    if (!shortcut.isEmpty())
        action->setShortcut(QKeySequence(shortcut, QKeySequence::PortableText));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setCheckable(true);
    action->setEnabled(tool.enabled());
    mGroup->addAction(action);
    mMenu.insertAction(mEnd, action);
    // The tool the left button has when its item is made carries the mark from the start.
    if (&mController.currentTool() == &tool)
        action->setChecked(true);
    mItems.emplace_back(&tool, action);
    connect(action, &QAction::triggered, this, [this, &tool] { choose(tool); });
    return *action;
}

// A click has already checked the item; setting it here serves calls from code. A tool without an
// item still becomes current.
void MapToolRegistry::choose(MapTool &tool)
{
    // The group keeps the one mark; a rectangle being dragged, or a selection, ends with the
    // shape.
    if (QAction *action = actionOf(tool))
        action->setChecked(true);
    mController.setCurrentTool(tool);
}

QAction *MapToolRegistry::actionOf(const MapTool &tool) const
{
    for (const auto &[itemTool, action] : mItems) {
        if (itemTool == &tool)
            return action;
    }
    return nullptr;
}

// Runs on each previewChanged and leaves the mark alone, so a disabled item can stay checked.
void MapToolRegistry::updateEnabled()
{
    for (const auto &[tool, action] : mItems)
        action->setEnabled(tool->enabled());
}

} // namespace Vortalis
