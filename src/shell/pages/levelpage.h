#pragma once

#include "editing/levelcounts.h"

#include <QFrame>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;

namespace Vortalis {

class ChoiceList;

// The page of a level's two level-wide properties, its decor and whether it has a scenario, and
// of what the level breaks. It holds no data of its own; the main window sets it up and handles
// its changes.
class LevelPage : public QFrame
{
    Q_OBJECT

public:
    explicit LevelPage(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *cDecor = nullptr;
    QCheckBox *cSenar = nullptr;
    QLabel *problemsLabel = nullptr;
    // One item per message; "Aucun problème" alone for a level that breaks nothing. A message's
    // Qt::UserRole is true.
    ChoiceList *problemsList = nullptr;

    void showProblems(const QStringList &problems);

    // The editor's own advice under the problems: "Aucun avertissement" alone for a level that
    // has none; label and list are hidden while warnings are off.
    QLabel *warningsLabel = nullptr;
    ChoiceList *warningsList = nullptr;
    void showWarnings(const QStringList &warnings, bool reported);

    // What the level holds against the game's limits, one label per count in the order of
    // LevelCounts::Item; a count over its limit is marked.
    std::array<QLabel *, LevelCounts::kItemCount> countLabels{};
    void showCounts(const LevelCounts &counts);

    // The tag of cSenar: "m" while one change that the program makes is to be ignored.
    QString senarTag;
    // Changes the box without running the scenario switch; does nothing when it already shows
    // the state, so that no tag is left behind for the user's next change.
    void setSenarQuietly(bool ticked);

signals:
    // A decor was chosen in cDecor: every change of its selection, by the program or the user,
    // and also the user's choice of the entry it already shows.
    void decorChosen(int index);
    // Enter or a double click on a message: its row in its list.
    void problemChosen(int row);
    void warningChosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True from a change of the selection until the user's next action on the list: the
    // activation that follows a change must not run the decor change a second time.
    bool mSelectionJustChanged = false;
};

} // namespace Vortalis
