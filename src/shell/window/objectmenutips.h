#pragma once

class QMenu;

namespace Vortalis::ObjectMenuTips {

// Gives each item of the object menu, its submenus' included, the cell code it paints as its
// tooltip and status tip ("Mur — code m"): text pasted as cells is written in these codes, and
// the menu is where a user looks for them. The menus show their tooltips.
void describe(QMenu &objectMenu);

} // namespace Vortalis::ObjectMenuTips
