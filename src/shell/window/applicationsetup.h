#pragma once

namespace Vortalis {

// What the application sets up before it makes its window: its name, French as its language and
// Qt's own French translation, and the installed desktop entry and icon it belongs to. It gives
// no display name: the platform would add one to every caption (the main window's, the
// chooser's "Charger"), which must read exactly as set.
class ApplicationSetup
{
public:
    // The desktop entry's name without ".desktop", also the name of the icons in the theme.
    static constexpr char kDesktopId[] = "org.vortalis.Editeur";

    // False when Qt's French translation cannot be found (the buttons then stay in English).
    static bool apply();
};

} // namespace Vortalis
