#pragma once

#include <QAction>
#include <QMenu>

namespace Vortalis::Testing {

// What the menus holding the action do as they are about to show, as when the user opens
// them: what they show may be worked out only then.
inline void aboutToShowMenusOf(QAction *action)
{
    for (QObject *object : action->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(object))
            emit menu->aboutToShow();
    }
}

} // namespace Vortalis::Testing
