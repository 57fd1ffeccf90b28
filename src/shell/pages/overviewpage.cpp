#include "overviewpage.h"

#include "choicelist.h"
#include "editing/levelstatus.h"
#include "shell/tree/leveltreemodel.h"

#include <QLabel>

namespace Vortalis {

OverviewPage::OverviewPage(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);

    auto addLabel = [this](const char *name, int y) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(24, y, 600, 17);
        // Filled with the colour the page shows behind it, so that a new text repaints the
        // label alone, not the page and the window under it.
        label->setAutoFillBackground(true);
        return label;
    };
    fileName = addLabel("fileName", 18);
    QFont bold = fileName->font();
    bold.setBold(true);
    fileName->setFont(bold);
    levelCount = addLabel("levelCount", 42);
    faultyCount = addLabel("faultyCount", 62);
    faultyLabel = addLabel("faultyLabel", 94);
    faultyLabel->setText(QStringLiteral("Niveaux à corriger"));

    faultyList = new ChoiceList(this);
    faultyList->setObjectName(QStringLiteral("faultyList"));
    faultyList->setAccessibleName(QStringLiteral("Niveaux à corriger"));
    faultyList->setGeometry(24, 114, 600, 350);
    faultyList->setUniformItemSizes(true);
    faultyLabel->setBuddy(faultyList);
    connect(faultyList, &ChoiceList::chosen, this,
            [this](QListWidgetItem *item) { emit levelChosen(item->data(Qt::UserRole).toInt()); });
}

void OverviewPage::showMap(const QString &name, const LevelStatus &status)
{
    if (mShownStatus == &status && mShownRevision == status.revision() && mShownName == name)
        return;
    mShownStatus = &status;
    mShownRevision = status.revision();
    mShownName = name;

    fileName->setText(name.isEmpty() ? QStringLiteral("sans nom") : name + QStringLiteral(".map"));
    levelCount->setText(QStringLiteral("%1 niveau(x)").arg(status.levelCount()));
    faultyCount->setText(QStringLiteral("%1 niveau(x) à corriger").arg(status.faultyLevelCount()));

    // Clearing a list that is already empty still repaints the whole of it, which costs an
    // Open more than anything else this page does.
    if (faultyList->count() > 0)
        faultyList->clear();
    for (int level : status.faultyLevels()) {
        const QStringList problems = status.problems(level);
        auto *item = new QListWidgetItem(LevelTreeModel::textOf(LevelTreeModel::Level, level + 1)
                                         + QStringLiteral(" : ") + problems.value(0));
        item->setData(Qt::UserRole, level + 1);
        item->setToolTip(problems.join(QLatin1Char('\n')));
        faultyList->addItem(item);
    }
    if (faultyList->count() > 0)
        faultyList->setCurrentRow(0);
}

} // namespace Vortalis
