#pragma once

namespace Vortalis {

// Qt's own French translation, so that the standard buttons read "Oui", "Non", "Annuler".
class FrenchTranslation
{
public:
    // Loads it from Qt's translation folder and installs it on the application once; false
    // when it cannot be found (the buttons then stay in English).
    static bool install();
};

} // namespace Vortalis
