#include "fichiers.h"

#include "document/fileops.h"
#include "namelengthvalidator.h"
#include "ui/prompter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace Vortalis {

Fichiers::Fichiers(const QString &caption, const QString &directory, QWidget *parent,
                   Prompter *prompter)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , mPrompter(prompter)
{
    setObjectName(QStringLiteral("Fichiers"));
    setWindowTitle(caption);
    // Wider than the name box and the list, for the hint beside the box.
    setFixedSize(138 + kHintWidth, 329);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(8, 8, 121, 19);
    auto *hint = new QLabel(hintText(), this);
    hint->setObjectName(QStringLiteral("hint"));
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    hint->setGeometry(137, 8, kHintWidth - 8, 80);
    hint->setBuddy(Text1);
    Text1->setAccessibleDescription(hintText());
    mValidator = new NameLengthValidator(kMaxTypedLength, this);
    Text1->setValidator(mValidator);
    // A character the box does not take is said at once, beside it: dropped in silence, it
    // would leave another name than the one typed (a second map typed as "campagne2" would
    // replace the first).
    auto *refused = new QLabel(refusalOfLength(), this);
    refused->setObjectName(QStringLiteral("refusal"));
    refused->setWordWrap(true);
    refused->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    refused->setGeometry(137, 92, kHintWidth - 8, 120);
    QPalette red = refused->palette();
    red.setColor(QPalette::WindowText, QColor(176, 0, 0));
    refused->setPalette(red);
    refused->hide();
    connect(Text1, &QLineEdit::inputRejected, refused, &QWidget::show);
    connect(Text1, &QLineEdit::textChanged, refused, &QWidget::hide);
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString &text) {
        // A ".map" typed after the name does not count towards its length.
        mValidator->setHeld(NameLengthValidator::withoutExtension(text, true).size());
        mPicked = false;
    });

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setGeometry(8, 32, 121, 264);
    List1->addItems(offeredNames(FileOps::mapFileNames(directory)));
    connect(List1, &QListWidget::itemClicked, this, &Fichiers::List1_Click);
    // Choosing with the arrow keys picks the entry as a click does, and so does Enter on the
    // entry that has the focus: Enter then takes that entry, not an empty name.
    connect(List1, &QListWidget::itemSelectionChanged, this,
            [this] { List1_Click(List1->selectedItems().value(0)); });
    connect(List1, &QListWidget::itemActivated, this, &Fichiers::List1_Click);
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
        names.append(name.left(qMax(0, name.size() - 4)));
    }
    // By name whatever the letter case; names equal but for case keep one order.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

QString Fichiers::refusal(const QString &name)
{
    // The map is the name plus ".map" in the current directory: a separator would put it
    // elsewhere, and a name of dots and spaces alone gives a hidden or blank file name.
    const bool separator = name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'));
    const bool blank = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == QLatin1Char('.') || c == QLatin1Char(' ');
    });
    if (!separator && !blank)
        return QString();
    return QStringLiteral("« %1 » ne convient pas comme nom de carte : le nom ne peut contenir "
                          "ni « / » ni « \\ », ni être fait seulement de points et d'espaces.")
            .arg(name);
}

QString Fichiers::hintText()
{
    return QStringLiteral("Nom de %1 caractères au plus ; « .map » s'ajoute seul.")
            .arg(kMaxTypedLength);
}

QString Fichiers::refusalOfLength()
{
    return QStringLiteral("Un nom de carte a %1 caractères au plus (sans «\u00a0.map\u00a0») : "
                          "ce qui dépassait n'a pas été pris.")
            .arg(kMaxTypedLength);
}

QString Fichiers::chosenFromText(const QString &text, bool complete)
{
    // The file is always the name plus ".map": typed, that ending is not part of the name.
    // The start of one left after a full name is dropped.
    return NameLengthValidator::withoutExtension(text, !complete);
}

QString Fichiers::nameAfter(const QString &before) const
{
    switch (mOutcome) {
    case Outcome::Chosen:
        return mChosenName;
    case Outcome::Cancelled:
        return QString();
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
    mPicked = true;
}

void Fichiers::Command1_Click(int index)
{
    if (index == 0) {
        // A name picked from the list is a file's name as it is, whatever it ends with.
        QString text = Text1->text();
        int position = 0;
        const bool complete = mValidator->validate(text, position) == QValidator::Acceptable;
        const QString name = mPicked ? Text1->text() : chosenFromText(Text1->text(), complete);
        const QString refused = refusal(name);
        if (!refused.isEmpty()) {
            // The dialog stays open for the user to mend the name; nothing is written.
            QtPrompter fallback(this);
            (mPrompter ? *mPrompter : static_cast<Prompter &>(fallback)).warn(refused);
            return;
        }
        mOutcome = Outcome::Chosen;
        mChosenName = name;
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
