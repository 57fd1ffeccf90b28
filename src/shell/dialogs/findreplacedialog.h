#pragma once

#include "editing/codereplace.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace Vortalis {

// "Chercher et remplacer": which code to look for, which to put instead and where. It says,
// before anything changes and as the choices change, how many cells in how many levels would
// change; "&Remplacer" closes it accepted when some would, and the window does the replace.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    // Where to replace, in the order of the option buttons.
    enum Scope { Selection = 0, ShownLevel, ChosenLevels, WholeMap };
    static constexpr int kScopeCount = 4;
    // How many cells of the code the scope holds.
    using Counter = std::function<CodeReplace::Count(char code, Scope scope)>;

    // `sheet` gives each object its tile in the lists (the first decor's row); `available`
    // says which scopes can be chosen, `scope` the one chosen first.
    FindReplaceDialog(const QImage &sheet, Counter counter,
                      const std::array<bool, kScopeCount> &available, Scope scope,
                      QWidget *parent = nullptr);

    QComboBox *findBox = nullptr; // "Chercher"
    QComboBox *replaceBox = nullptr; // "Remplacer par"
    std::array<QRadioButton *, kScopeCount> scopeOptions{};
    QLabel *countLabel = nullptr;
    QPushButton *replaceButton = nullptr;
    QPushButton *closeButton = nullptr;

    // What the boxes hold now; nothing for a text that names no code.
    std::optional<char> findCode() const;
    std::optional<char> replaceCode() const;
    Scope scope() const;
    // What countLabel says: the count, or why nothing can be replaced.
    void refresh();

private:
    Counter mCounter;
};

} // namespace Vortalis
