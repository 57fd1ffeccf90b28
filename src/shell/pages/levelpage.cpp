#include "levelpage.h"

#include "choicelist.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>

namespace Vortalis {

LevelPage::LevelPage(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);

    Label1 = new QLabel(QStringLiteral("Decor : "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1->setGeometry(14, 18, 51, 17);

    cDecor = new QComboBox(this);
    cDecor->setObjectName(QStringLiteral("cDecor"));
    cDecor->setEditable(false);
    cDecor->setGeometry(64, 16, 193, 21);
    connect(cDecor, &QComboBox::currentIndexChanged, this, [this](int index) {
        mSelectionJustChanged = true;
        emit decorChosen(index);
    });
    // The user's choice of the entry already shown changes no selection, yet it is a choice.
    connect(cDecor, &QComboBox::activated, this, [this](int index) {
        if (!mSelectionJustChanged)
            emit decorChosen(index);
        mSelectionJustChanged = false;
    });
    // A change the program made is followed by no activation; the user's next press must
    // not be taken for the tail of that change.
    for (QObject *part : {static_cast<QObject *>(cDecor), static_cast<QObject *>(cDecor->view()),
                          static_cast<QObject *>(cDecor->view()->viewport())})
        part->installEventFilter(this);

    cSenar = new QCheckBox(QStringLiteral("&Scenario"), this);
    cSenar->setObjectName(QStringLiteral("cSenar"));
    cSenar->setGeometry(24, 48, 101, 17);

    // Two columns of four under the level-wide properties, above the problems they lead to.
    for (int item = 0; item < LevelCounts::kItemCount; ++item) {
        auto *label = new QLabel(this);
        label->setObjectName(
                QStringLiteral("count_%1").arg(LevelCounts::jsonKey(LevelCounts::Item(item))));
        label->setGeometry(item < 4 ? 24 : 324, 78 + (item % 4) * 18, 296, 17);
        countLabels[size_t(item)] = label;
    }
    showCounts(LevelCounts());

    problemsLabel = new QLabel(QStringLiteral("Problèmes"), this);
    problemsLabel->setObjectName(QStringLiteral("problemsLabel"));
    problemsLabel->setGeometry(24, 160, 200, 17);
    problemsList = new ChoiceList(this);
    problemsList->setObjectName(QStringLiteral("problemsList"));
    problemsList->setAccessibleName(QStringLiteral("Problèmes"));
    problemsList->setGeometry(24, 180, 596, 150);
    // The messages are longer than the page is wide.
    problemsList->setWordWrap(true);
    problemsList->setTextElideMode(Qt::ElideNone);
    problemsLabel->setBuddy(problemsList);
    connect(problemsList, &ChoiceList::chosen, this, [this](QListWidgetItem *item) {
        if (item->data(Qt::UserRole).toBool())
            emit problemChosen(problemsList->row(item));
    });

    warningsLabel = new QLabel(QStringLiteral("Avertissements"), this);
    warningsLabel->setObjectName(QStringLiteral("warningsLabel"));
    warningsLabel->setGeometry(24, 338, 200, 17);
    warningsList = new ChoiceList(this);
    warningsList->setObjectName(QStringLiteral("warningsList"));
    warningsList->setAccessibleName(QStringLiteral("Avertissements"));
    warningsList->setGeometry(24, 358, 596, 102);
    warningsList->setWordWrap(true);
    warningsList->setTextElideMode(Qt::ElideNone);
    warningsLabel->setBuddy(warningsList);
    connect(warningsList, &ChoiceList::chosen, this, [this](QListWidgetItem *item) {
        if (item->data(Qt::UserRole).toBool())
            emit warningChosen(warningsList->row(item));
    });
}

namespace {

// One item per message, or the remark alone when there is none: it can be neither selected
// nor current.
void fill(ChoiceList *list, const QStringList &messages, const QString &none)
{
    list->clear();
    for (const QString &message : messages) {
        auto *item = new QListWidgetItem(message, list);
        item->setData(Qt::UserRole, true);
    }
    if (messages.isEmpty()) {
        auto *remark = new QListWidgetItem(none, list);
        remark->setFlags(Qt::ItemIsEnabled);
        return;
    }
    list->setCurrentRow(0);
}

} // namespace

void LevelPage::showProblems(const QStringList &problems)
{
    fill(problemsList, problems, QStringLiteral("Aucun problème"));
}

void LevelPage::showWarnings(const QStringList &warnings, bool reported)
{
    warningsLabel->setVisible(reported);
    warningsList->setVisible(reported);
    fill(warningsList, warnings, QStringLiteral("Aucun avertissement"));
}

void LevelPage::showCounts(const LevelCounts &counts)
{
    for (int item = 0; item < LevelCounts::kItemCount; ++item) {
        QLabel *label = countLabels[size_t(item)];
        const QString text = counts.text(LevelCounts::Item(item));
        const bool over = counts.isOver(LevelCounts::Item(item));
        // A stroke changes one count at a time: the others are left as they are.
        if (label->text() == text && label->font().bold() == over)
            continue;
        label->setText(text);
        label->setAccessibleName(text);
        label->setAccessibleDescription(over ? QStringLiteral("Au-delà de ce que le jeu accepte")
                                             : QString());
        // Marked in bold red, as the problems it leads to.
        QFont font = label->font();
        font.setBold(over);
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText,
                         over ? QColor(192, 0, 0) : this->palette().color(QPalette::WindowText));
        label->setPalette(palette);
    }
}

bool LevelPage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        mSelectionJustChanged = false;
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void LevelPage::setSenarQuietly(bool ticked)
{
    if (cSenar->isChecked() == ticked)
        return;
    senarTag = QStringLiteral("m");
    cSenar->setChecked(ticked);
}

} // namespace Vortalis
