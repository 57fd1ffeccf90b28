/*
 * Walks an object menu and its submenus, finds each action's catalogue entry by its caption and
 * shows the entry's description as tooltip and status tip.
 */
#include "objectmenutips.h"

#include "document/catalogue.h"

#include <QAction>
#include <QMenu>

namespace Vortalis::ObjectMenuTips {

void describe(QMenu &objectMenu)
{
    int count = 0;
    const Catalogue::ObjectMenuItem *items = Catalogue::objectMenuItems(&count);
    objectMenu.setToolTipsVisible(true);
    for (QAction *action : objectMenu.actions()) {
        if (QMenu *submenu = action->menu()) {
            describe(*submenu);
            continue;
        }
        // The captions of the object menus are each their own.
        for (int k = 0; k < count; ++k) {
            // The whole text has to match, so an action with an added "&" mnemonic would keep the
            // tips it had.
            if (items[k].submenuHead || QString::fromUtf8(items[k].caption) != action->text())
                continue;
            const QString tip = Catalogue::describedItem(items[k]);
            action->setToolTip(tip);
            action->setStatusTip(tip);
            break;
        }
    }
}

} // namespace Vortalis::ObjectMenuTips
