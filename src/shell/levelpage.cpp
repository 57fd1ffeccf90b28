/*
 * Builds the page's decor list and scenario box, and lets the program tick the box under a mark in
 * senarTag.
 */
#include "levelpage.h"

#include <QCheckBox>
#include <QComboBox>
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

    cSenar = new QCheckBox(QStringLiteral("&Scenario"), this);
    cSenar->setObjectName(QStringLiteral("cSenar"));
    cSenar->setGeometry(24, 48, 101, 17);
}

void LevelPage::setSenarQuietly(bool ticked)
{
    if (cSenar->isChecked() == ticked)
        return;
    // Set before setChecked, whose signals run slots at once, so that they can find the mark. An
    // unchanged box sends no signal, hence the return above leaves the tag alone.
    senarTag = QStringLiteral("m");
    cSenar->setChecked(ticked);
}

} // namespace Vortalis
