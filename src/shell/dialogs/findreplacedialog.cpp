/*
 * Lets the user choose a code to find, a code to put in its place and the scope to search, and
 * keeps a count of the matches on show. A change to either box or to the scope runs refresh, which
 * parses the boxes, asks the caller's counter for the figures and sets both the label and the
 * state of the replace button. The dialog changes no map data itself: the choices are read back
 * through findCode, replaceCode and scope.
 */
#include "findreplacedialog.h"

#include "document/catalogue.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Vortalis {

namespace {

QComboBox *objectBox(const QImage &sheet, const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    // A code of one character or an object's name may be typed as well as chosen.
    box->setEditable(true);
    // Enter in an editable box would otherwise add the typed text to the list as a new entry.
    box->setInsertPolicy(QComboBox::NoInsert);
    // A code typed stays the code typed: completing "G" to "Garde normal" would change it.
    box->setCompleter(nullptr);
    box->setIconSize(QSize(Catalogue::kCellPixels, Catalogue::kCellPixels));
    int count = 0;
    const Catalogue::ObjectMenuItem *items = Catalogue::objectMenuItems(&count);
    for (int k = 0; k < count; ++k) {
        // Submenu heads are skipped, so an entry's index in the box may differ from its index k in
        // the catalogue. Codes are therefore taken from the text, not from the index.
        if (items[k].submenuHead)
            continue;
        const int column = Catalogue::tileColumn(items[k].code);
        // Tiles lie side by side along the top of the sheet: column 3 starts at x = 3 *
        // kCellPixels, y = 0. Without a sheet the entry has a caption and an empty icon.
        const QImage tile = sheet.isNull()
                ? QImage()
                : sheet.copy(column * Catalogue::kCellPixels, 0, Catalogue::kCellPixels,
                             Catalogue::kCellPixels);
        box->addItem(QPixmap::fromImage(tile), QString::fromUtf8(items[k].caption));
    }
    return box;
}

std::optional<char> codeOf(const QComboBox *box, QString *error)
{
    // The text is parsed whether it was typed or chosen, so the captions in the list take the same
    // route as a typed code.
    return CodeReplace::parseCode(box->currentText(), error);
}

} // namespace

FindReplaceDialog::FindReplaceDialog(const QImage &sheet, Counter counter,
                                     const std::array<bool, kScopeCount> &available, Scope scope,
                                     QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowCloseButtonHint)
    , mCounter(std::move(counter))
{
    setObjectName(QStringLiteral("ChercherRemplacer"));
    setWindowTitle(QStringLiteral("Chercher et remplacer"));

    findBox = objectBox(sheet, QStringLiteral("findBox"), this);
    replaceBox = objectBox(sheet, QStringLiteral("replaceBox"), this);
    auto *form = new QFormLayout;
    auto *findLabel = new QLabel(QStringLiteral("&Chercher"), this);
    findLabel->setBuddy(findBox);
    auto *replaceLabel = new QLabel(QStringLiteral("Remplacer &par"), this);
    replaceLabel->setBuddy(replaceBox);
    form->addRow(findLabel, findBox);
    form->addRow(replaceLabel, replaceBox);

    auto *where = new QGroupBox(QStringLiteral("Où"), this);
    auto *whereLayout = new QVBoxLayout(where);
    auto *group = new QButtonGroup(this);
    // The order must match the Scope values: k serves as button id, as index into available and
    // scopeOptions, and is cast back to a Scope in scope().
    const char *captions[kScopeCount]
            = {"la &sélection", "le niveau &affiché", "les niveaux c&hoisis", "toute la car&te"};
    for (int k = 0; k < kScopeCount; ++k) {
        auto *option = new QRadioButton(QString::fromUtf8(captions[k]), where);
        option->setObjectName(QStringLiteral("scope%1").arg(k));
        option->setEnabled(available[size_t(k)]);
        group->addButton(option, k);
        whereLayout->addWidget(option);
        scopeOptions[size_t(k)] = option;
    }
    // A requested scope that is not available gives way to the whole map, so one option is checked
    // from the start.
    if (available[size_t(scope)])
        scopeOptions[size_t(scope)]->setChecked(true);
    else
        scopeOptions[WholeMap]->setChecked(true);

    countLabel = new QLabel(this);
    countLabel->setObjectName(QStringLiteral("countLabel"));
    auto *buttons = new QDialogButtonBox(this);
    replaceButton = buttons->addButton(QStringLiteral("&Remplacer"), QDialogButtonBox::AcceptRole);
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    replaceButton->setDefault(true);
    closeButton = buttons->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Acceptance depends on the button's state, which refresh keeps enabled only for two
        // valid, different codes with at least one match.
        if (replaceButton->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(where);
    layout->addWidget(countLabel);
    layout->addWidget(buttons);

    // Nothing to put instead until the user says what: Enter at once changes nothing.
    findBox->setCurrentIndex(0);
    // Index -1 empties the box's text, which refresh treats as "not chosen yet" rather than as an
    // error.
    replaceBox->setCurrentIndex(-1);
    for (QComboBox *box : {findBox, replaceBox})
        connect(box, &QComboBox::currentTextChanged, this, &FindReplaceDialog::refresh);
    // A change of scope toggles two buttons, the old one off and the new one on; reacting only to
    // the latter counts once.
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            refresh();
    });
    // The initial values were set before the signals were connected, so the label and button need
    // this first call. It must come after all the widgets it reads have been created.
    refresh();
}

std::optional<char> FindReplaceDialog::findCode() const
{
    // The error text is dropped here, since refresh already shows it; an unreadable entry gives an
    // empty optional.
    return codeOf(findBox, nullptr);
}

std::optional<char> FindReplaceDialog::replaceCode() const
{
    return codeOf(replaceBox, nullptr);
}

FindReplaceDialog::Scope FindReplaceDialog::scope() const
{
    for (int k = 0; k < kScopeCount; ++k) {
        if (scopeOptions[size_t(k)]->isChecked())
            return Scope(k);
    }
    return WholeMap;
}

void FindReplaceDialog::refresh()
{
    // The checks run from the find box to the replace box, and the first one that fails decides
    // the label. Each early return also disables the button, so a state left from an earlier valid
    // choice cannot linger.
    QString error;
    const std::optional<char> from = codeOf(findBox, &error);
    if (!from) {
        countLabel->setText(QStringLiteral("Chercher : ") + error);
        replaceButton->setEnabled(false);
        return;
    }
    if (replaceBox->currentText().isEmpty()) {
        // What would be replaced, before the user says by what.
        const CodeReplace::Count count = mCounter ? mCounter(*from, scope()) : CodeReplace::Count();
        countLabel->setText(CodeReplace::countText(count));
        replaceButton->setEnabled(false);
        return;
    }
    const std::optional<char> to = codeOf(replaceBox, &error);
    if (!to) {
        countLabel->setText(QStringLiteral("Remplacer par : ") + error);
        replaceButton->setEnabled(false);
        return;
    }
    if (const QString same = CodeReplace::sameCodeError(*from, *to); !same.isEmpty()) {
        // The message is shown here as a sentence of its own, so its first letter is raised: "le"
        // becomes "Le".
        countLabel->setText(same.left(1).toUpper() + same.mid(1));
        replaceButton->setEnabled(false);
        return;
    }
    const CodeReplace::Count count = mCounter ? mCounter(*from, scope()) : CodeReplace::Count();
    countLabel->setText(CodeReplace::countText(count));
    // With no matching cell there is nothing to replace, so the button stays off even though both
    // codes are valid.
    replaceButton->setEnabled(count.cells > 0);
}

} // namespace Vortalis
