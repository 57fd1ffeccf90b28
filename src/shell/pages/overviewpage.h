#pragma once

#include <QFrame>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;

namespace Vortalis {

class LevelFilterModel;
class LevelStatus;

// The page shown after start-up, New and Open, and at any time through "Vue d'ensemble": the
// map at a glance, a thumbnail of every level, which a search and two check boxes narrow down,
// each leading to its map page.
class OverviewPage : public QFrame
{
    Q_OBJECT

public:
    explicit OverviewPage(QWidget *parent = nullptr);

    QLabel *fileName = nullptr;
    QLabel *levelCount = nullptr;
    QLabel *faultyCount = nullptr;
    // How many levels have warnings; hidden while warnings are off.
    QLabel *warnedCount = nullptr;
    // How many levels the grid shows; hidden while it shows them all.
    QLabel *shownCount = nullptr;
    QLabel *searchLabel = nullptr;
    QLineEdit *search = nullptr;
    QCheckBox *faultyOnly = nullptr;
    QCheckBox *reviewOnly = nullptr;
    QCheckBox *changedOnly = nullptr;
    QListView *grid = nullptr;

    // The levels the grid shows, through the filter of the page's search; not owned.
    void setLevels(LevelFilterModel *levels);
    LevelFilterModel *levels() const { return mLevels; }

    // `name` is the file name without ".map"; empty for a map that has none yet.
    void showMap(const QString &name, const LevelStatus &status);
    // Makes the level the grid's current one, selected and in view, when the filter keeps it.
    void showLevel(int level);

signals:
    // A click or Enter on a thumbnail.
    void levelChosen(int number, bool byMouse);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showShownCount();

    LevelFilterModel *mLevels = nullptr;
    // What the page shows now: the same again is not laid out again.
    const LevelStatus *mShownStatus = nullptr;
    quint64 mShownRevision = 0;
    QString mShownName;
};

} // namespace Vortalis
