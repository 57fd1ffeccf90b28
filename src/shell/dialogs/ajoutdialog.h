#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace Vortalis {

class Prompter;

// The dialog Ajout: where to add a level. Its answer is "no" (nothing to add), "fin" (after the
// last level), "0" (at the start) or the number of the level after which the new one comes.
class AjoutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AjoutDialog(Prompter &prompter, QWidget *parent = nullptr);

    std::array<QRadioButton *, 3> Option1{};
    QLineEdit *Text1 = nullptr;
    QLabel *Label1 = nullptr;
    std::array<QPushButton *, 2> Command1{};

    // "no" until OK closes the dialog after a passed check.
    const QString &answer() const { return mAnswer; }

    // The number box passes for a whole number from 0 to 998 in plain digits, spaces around it
    // allowed; sets *number then.
    static bool checkNumber(const QString &text, int *number);

    // One handler for both buttons: 0 is OK, 1 is Cancel.
    void onCommandClicked(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Prompter &mPrompter;
    QString mAnswer = QStringLiteral("no");
};

} // namespace Vortalis
