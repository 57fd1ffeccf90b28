#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace Vortalis {

class NameLengthValidator;
class Prompter;

// The file chooser: a name typed or picked from the map files of the current directory.
// It is created afresh each time a command shows it.
class Fichiers : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxTypedLength = 8;
    static constexpr int kHintWidth = 128;

    // How the dialog was closed.
    enum class Outcome { Closed, Chosen, Cancelled };

    // A refused name is reported through `prompter`, or a message box of its own without one.
    explicit Fichiers(const QString &caption, const QString &directory = QStringLiteral("."),
                      QWidget *parent = nullptr, Prompter *prompter = nullptr);

    QLineEdit *Text1 = nullptr;
    QListWidget *List1 = nullptr;
    std::array<QPushButton *, 2> Command1{}; // "&Ok", "&Annuler"

    Outcome outcome() const { return mOutcome; }
    // The name "&Ok" took: the text of Text1, whatever it held.
    QString chosenName() const { return mChosenName; }
    // The current name after the dialog: chosen, emptied, or the one it had.
    QString nameAfter(const QString &before) const;

    void Command1_Click(int index);
    void List1_Click(QListWidgetItem *item);

    // The entries offered for the names of a directory listing: without their ".map", never
    // "demo.map" in any letter case, sorted by name without regard to case.
    static QStringList offeredNames(const QStringList &fileNames);
    // Why "&Ok" refuses a typed name (one that would leave the current directory or give a
    // hidden or blank file name); empty when the name is taken.
    static QString refusal(const QString &name);
    // Beside the name box: how long a name may be, and that ".map" need not be typed.
    static QString hintText();
    // Shown beside the name box, at once, when it does not take what was typed or pasted.
    static QString refusalOfLength();
    // The name "&Ok" takes from the box's text: without a typed ".map" ending; `complete` is
    // false while the box holds only the start of one after a full name.
    static QString chosenFromText(const QString &text, bool complete);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    NameLengthValidator *mValidator = nullptr;
    Prompter *mPrompter = nullptr;
    Outcome mOutcome = Outcome::Closed;
    QString mChosenName;
    bool mPicked = false; // the box holds an entry of the list, not typing
};

} // namespace Vortalis
