#pragma once

#include <QPixmap>

namespace Vortalis {

// The 13 x 13 pictures of the level tree, drawn in code.
class TreeIcons
{
public:
    static constexpr int kSize = 13;
    // An open yellow folder: level nodes.
    static QPixmap ouvert();
    // The open folder with a small red warning sign: level nodes of levels that break a rule.
    static QPixmap alerte();
    // The open folder with a small orange sign: level nodes of levels that break no rule but
    // have warnings.
    static QPixmap avertissement();
    // A sheet of paper with lines and a folded corner: map and scenario nodes.
    static QPixmap feuille();
};

} // namespace Vortalis
