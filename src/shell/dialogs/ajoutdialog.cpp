/*
 * Builds the dialog that asks where a new level goes and turns the selected option into a text
 * answer. Both buttons lead to onCommandClicked, which has checkNumber judge the number box while
 * the third option is selected, then stores the answer before closing the dialog. Cancelling
 * leaves the stored answer as it was. Escape is turned into a click on the cancel button, so it
 * follows the same path.
 */
#include "ajoutdialog.h"

#include "document/numerictext.h"
#include "document/windows1252.h"
#include "ui/prompter.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace Vortalis {

AjoutDialog::AjoutDialog(Prompter &prompter, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                      | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , mPrompter(prompter)
{
    setObjectName(QStringLiteral("Ajout"));
    setWindowTitle(QStringLiteral("Ajouter un niveau"));
    setFixedSize(241, 129);

    auto *group = new QButtonGroup(this);
    const char *captions[] = {"Après le dernier &niveau", "Au &début de l'aventure", "&Apres le"};
    const QRect places[] = {{8, 8, 217, 17}, {8, 32, 217, 17}, {8, 56, 65, 17}};
    for (int i = 0; i < 3; ++i) {
        auto *option = new QRadioButton(QString::fromUtf8(captions[i]), this);
        option->setObjectName(QStringLiteral("Option1_%1").arg(i));
        option->setGeometry(places[i]);
        // The id equals the index in Option1, and onCommandClicked relies on that order: end,
        // start, after a given level.
        group->addButton(option, i);
        Option1[size_t(i)] = option;
    }
    Option1[0]->setChecked(true);

    // "&Apres le" reads on into the number box; with a font wider than the design's, the option
    // grows to show its whole caption and the box and "e niveau" move along.
    const int optionWidth = std::max(65, Option1[2]->sizeHint().width());
    Option1[2]->resize(optionWidth, 17);
    // With a hint of 80 pixels, extra is 15: the number box starts at 83, the label covers 119 to
    // 239, and the dialog becomes 248 wide instead of 241.
    const int extra = optionWidth - 65;

    Text1 = new QLineEdit(QStringLiteral("1"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(68 + extra, 54, 41, 19);
    Text1->setAlignment(Qt::AlignRight);

    Label1 = new QLabel(QStringLiteral("  e niveau"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(104 + extra, 56, 121, 17);
    if (extra > 0)
        setFixedSize(std::max(241, Label1->geometry().right() + 9), 129);

    const char *buttons[] = {"&OK", "Ann&uler"};
    const QRect buttonPlaces[] = {{80, 96, 73, 25}, {160, 96, 73, 25}};
    for (int i = 0; i < 2; ++i) {
        auto *button = new QPushButton(QString::fromUtf8(buttons[i]), this);
        button->setObjectName(QStringLiteral("Command1_%1").arg(i));
        button->setGeometry(buttonPlaces[i]);
        connect(button, &QPushButton::clicked, this, [this, i] { onCommandClicked(i); });
        Command1[size_t(i)] = button;
    }
    Command1[0]->setDefault(true);
    Command1[0]->setAutoDefault(true);
    // Without auto-default, the cancel button does not become the default when it gets the focus,
    // so Enter still goes to OK.
    Command1[1]->setAutoDefault(false);
}

bool AjoutDialog::checkNumber(const QString &text, int *number)
{
    const QByteArray bytes = Windows1252::fromUnicode(text);
    const double v = NumericText::value(bytes);
    // Written as a negated range so that a NaN fails too. It also keeps the conversion to int
    // below within range.
    if (!(v >= 0 && v <= 998))
        return false;
    // A value of 12.5 becomes 12 here; the comparison below then rejects it, as the text is not
    // the plain form of 12.
    const int whole = int(std::trunc(v));
    // Only spaces are trimmed: any other character around the number makes it another text.
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    // Comparing the trimmed text with the number written out anew rejects other spellings of the
    // same value. *number is left untouched on every failure.
    if (bytes.mid(begin, end - begin) != NumericText::plain(whole))
        return false;
    if (number)
        *number = whole;
    return true;
}

void AjoutDialog::onCommandClicked(int index)
{
    // Stays 0 unless the third option is selected, the only case in which it is read.
    int number = 0;
    // The check comes before the buttons are told apart, so it holds for both; on failure the
    // dialog stays open and the answer is unchanged.
    if (Option1[2]->isChecked() && !checkNumber(Text1->text(), &number)) {
        mPrompter.inform(QStringLiteral(
                "Le numero de niveau doit etre compris entre 0 et 998 est etre un entier"));
        return;
    }
    // A typed 0 gives the same answer, "0", as the option for the start of the adventure.
    if (index == 0) {
        if (Option1[0]->isChecked())
            mAnswer = QStringLiteral("fin");
        else if (Option1[1]->isChecked())
            mAnswer = QStringLiteral("0");
        else
            mAnswer = QString::number(number);
        accept();
    } else {
        reject();
    }
}

void AjoutDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is the cancel button, number check included; the close box alone skips the check.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Going through click() runs the same handler as the mouse does, rather than QDialog's own
        // rejection.
        Command1[1]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Vortalis
