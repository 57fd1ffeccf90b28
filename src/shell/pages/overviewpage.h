#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace Vortalis {

class ChoiceList;
class LevelStatus;

// The page shown after start-up, New and Open: the map at a glance, with the levels that break
// a rule, each leading to its level page.
class OverviewPage : public QFrame
{
    Q_OBJECT

public:
    explicit OverviewPage(QWidget *parent = nullptr);

    QLabel *fileName = nullptr;
    QLabel *levelCount = nullptr;
    QLabel *faultyCount = nullptr;
    QLabel *faultyLabel = nullptr;
    ChoiceList *faultyList = nullptr; // an item's Qt::UserRole is its level number

    // `name` is the file name without ".map"; empty for a map that has none yet.
    void showMap(const QString &name, const LevelStatus &status);

signals:
    void levelChosen(int number);

private:
    // What the page shows now: the same again is not laid out again.
    const LevelStatus *mShownStatus = nullptr;
    quint64 mShownRevision = 0;
    QString mShownName;
};

} // namespace Vortalis
