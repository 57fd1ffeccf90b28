/*
 * Offers the maps of a directory in a list, with a box to type or complete a name, and keeps how
 * the dialog ended. A click in the list fills the box, Ok or a double click takes the box's text,
 * and nameAfter, read once the dialog is closed, turns the outcome into the name to go on with.
 */
#include "fichiers.h"

#include "document/fileops.h"
#include "namelengthvalidator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace Vortalis {

Fichiers::Fichiers(const QString &caption, const QString &directory, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Fichiers"));
    setWindowTitle(caption);
    setFixedSize(138, 329);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(8, 8, 121, 19);
    mValidator = new NameLengthValidator(kMaxTypedLength, this);
    Text1->setValidator(mValidator);
    // textEdited comes from the user's typing, not from setText, so a long picked name keeps its
    // allowance until it is edited; each edit then sets it to the new length, though not below the
    // typing limit.
    connect(Text1, &QLineEdit::textEdited, this,
            [this](const QString &text) { mValidator->setHeld(text.size()); });

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(8, 32, 121, 264);
    List1->addItems(offeredNames(FileOps::mapFileNames(directory)));
    connect(List1, &QListWidget::itemClicked, this, &Fichiers::List1_Click);
    // A double click picks the entry and takes it, as file dialogs do.
    connect(List1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        List1_Click(item);
        Command1_Click(0);
    });

    const std::array<QString, 2> captions{QStringLiteral("&Ok"), QStringLiteral("&Annuler")};
    for (int i = 0; i < 2; ++i) {
        Command1[i] = new QPushButton(captions[i], this);
        Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        Command1[i]->setGeometry(8 + 64 * i, 304, 57, 19);
        Command1[i]->setAutoDefault(false);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command1[0]->setDefault(true);
    Text1->setFocus();
}

QStringList Fichiers::offeredNames(const QStringList &fileNames)
{
    QStringList names;
    for (const QString &name : fileNames) {
        if (name.toLower() == QLatin1String("demo.map"))
            continue;
        // Cuts the four characters of ".map", so "carte.map" is offered as "carte".
        names.append(name.left(qMax(0, name.size() - 4)));
    }
    return names;
}

QString Fichiers::nameAfter(const QString &before) const
{
    switch (mOutcome) {
    case Outcome::Chosen:
        return mChosenName;
    case Outcome::Cancelled:
        return QString();
    // Closed by neither button, so the caller goes on with the name it had.
    case Outcome::Closed:
        break;
    }
    return before;
}

void Fichiers::List1_Click(QListWidgetItem *item)
{
    if (!item)
        return;
    // The whole name: cutting a long one to the typing limit would open another file.
    mValidator->setHeld(item->text().size());
    Text1->setText(item->text());
}

void Fichiers::Command1_Click(int index)
{
    if (index == 0) {
        // The outcome is set before accept or reject, so whoever reacts to the dialog's end
        // already reads the right one.
        mOutcome = Outcome::Chosen;
        mChosenName = Text1->text();
        accept();
    } else {
        mOutcome = Outcome::Cancelled;
        reject();
    }
}

void Fichiers::keyPressEvent(QKeyEvent *event)
{
    // Escape means "&Annuler": it must not read the current file again as the close box would.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Command1_Click(1);
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace Vortalis
