#pragma once

#include <QListWidget>

namespace Vortalis {

// A list whose items lead somewhere: Enter or a double click on an item chooses it. A single
// click only selects, whatever the desktop's setting for activating items.
class ChoiceList : public QListWidget
{
    Q_OBJECT

public:
    explicit ChoiceList(QWidget *parent = nullptr);

signals:
    void chosen(QListWidgetItem *item);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Vortalis
