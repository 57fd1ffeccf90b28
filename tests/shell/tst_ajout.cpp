/*
 * Drives AjoutDialog through its public widgets and checks what answer() holds afterwards: "fin",
 * "0", a level number, or "no" when nothing was accepted. Message boxes go to a ScriptedPrompter,
 * which records them so that the test can count and read them without blocking. The tests build
 * their own prompter and dialog, so no state passes between them. The prompter is declared first
 * because the dialog reports to it and must not outlive it.
 */
#include "scriptedprompter.h"
#include "shell/dialogs/ajoutdialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace Vortalis;
using Vortalis::Testing::ScriptedPrompter;

// Compared whole with the recorded text, so it must match the dialog's wording character for
// character.
static const QString kNumberMessage
        = QStringLiteral("Le numero de niveau doit etre compris entre 0 et 998 est etre un entier");

class TestAjout : public QObject
{
    Q_OBJECT

private slots:
    void opensWithItsLayout()
    {
        ScriptedPrompter prompter;
        AjoutDialog dialog(prompter);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ajouter un niveau"));
        // text() returns the mnemonic ampersand too, so these comparisons also pin the shortcut
        // letters.
        QCOMPARE(dialog.Option1[0]->text(), QStringLiteral("Après le dernier &niveau"));
        QCOMPARE(dialog.Option1[1]->text(), QStringLiteral("Au &début de l'aventure"));
        QCOMPARE(dialog.Option1[2]->text(), QStringLiteral("&Apres le"));
        QCOMPARE(dialog.Label1->text(), QStringLiteral("  e niveau"));
        QVERIFY(dialog.Option1[0]->isChecked());
        QCOMPARE(dialog.Text1->text(), QStringLiteral("1"));
        QVERIFY(dialog.Text1->alignment() & Qt::AlignRight);
        // "Apres le" stays readable beside the number box whatever the font.
        QVERIFY(dialog.Option1[2]->width() >= dialog.Option1[2]->sizeHint().width());
        // Allows a small overlap: with the option's right edge at 100, the box may start at 95 but
        // not at 94.
        QVERIFY(dialog.Text1->x() >= dialog.Option1[2]->geometry().right() - 5);
        QVERIFY(dialog.rect().contains(dialog.Label1->geometry()));
        QCOMPARE(dialog.Command1[0]->text(), QStringLiteral("&OK"));
        QCOMPARE(dialog.Command1[1]->text(), QStringLiteral("Ann&uler"));
        QVERIFY(dialog.Command1[0]->isDefault());
        // Equal minimum and maximum sizes are what makes the dialog impossible to resize.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
        // The answer is "no" before any button is pressed, so a dialog left in any unplanned way
        // reads as a refusal.
        QCOMPARE(dialog.answer(), QStringLiteral("no"));
    }

    void okAnswersByOption_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("answer");
        QTest::newRow("after the last") << 0 << "fin";
        QTest::newRow("at the start") << 1 << "0";
        // The "1" is the number box's starting text, which this test leaves alone.
        QTest::newRow("after level 1") << 2 << "1";
    }
    void okAnswersByOption()
    {
        QFETCH(int, option);
        QFETCH(QString, answer);
        ScriptedPrompter prompter;
        AjoutDialog dialog(prompter);
        dialog.Option1[size_t(option)]->setChecked(true);
        // click() works on a dialog that was never shown; the outcome is read from answer() and
        // result().
        dialog.Command1[0]->click();
        QCOMPARE(dialog.answer(), answer);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(prompter.messages.isEmpty());
    }

    // Both buttons run the check; a failed check keeps the dialog open with the answer "no".
    void numberCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer"); // empty: the check fails
        QTest::newRow("998") << "998"
                             << "998";
        QTest::newRow("0") << "0"
                           << "0";
        // The surrounding spaces are dropped from the answer as well, not just tolerated by the
        // check.
        QTest::newRow("spaces around 5") << " 5 "
                                         << "5";
        // First value past the upper limit of 998.
        QTest::newRow("999") << "999"
                             << "";
        QTest::newRow("-1") << "-1"
                            << "";
        QTest::newRow("2.5") << "2.5"
                             << "";
        QTest::newRow("abc") << "abc"
                             << "";
        // The value would be in range; it is the leading zeros that are refused.
        QTest::newRow("007") << "007"
                             << "";
        QTest::newRow("+5") << "+5"
                            << "";
        // Would read as 100 if parsed as a floating-point number.
        QTest::newRow("1e2") << "1e2"
                             << "";
        QTest::newRow("empty") << ""
                               << "";
        // Spaces are trimmed but a tab is not, so a general whitespace trim would break this row.
        QTest::newRow("tab before") << "\t5"
                                    << "";
        // U+0665 is the Arabic-Indic digit five: QChar::isDigit() accepts it, the check must not.
        QTest::newRow("arabic digit") << QString(QChar(0x0665)) << "";
    }
    void numberCheck()
    {
        QFETCH(QString, text);
        QFETCH(QString, answer);
        const bool passes = !answer.isEmpty();
        // Index 0 is OK and 1 is cancel; a new dialog for each keeps the first click from
        // influencing the second.
        for (int button : {0, 1}) {
            ScriptedPrompter prompter;
            AjoutDialog dialog(prompter);
            // Shown first, since isVisible() is how the test tells a closed dialog from one kept
            // open.
            dialog.show();
            dialog.Option1[2]->setChecked(true);
            dialog.Text1->setText(text);
            dialog.Command1[size_t(button)]->click();
            if (passes) {
                QVERIFY(prompter.messages.isEmpty());
                QVERIFY(!dialog.isVisible());
                // A valid number lets cancel close the dialog, but the number is not handed over:
                // "998" gives "998" by OK and "no" by cancel.
                QCOMPARE(dialog.answer(), button == 0 ? answer : QStringLiteral("no"));
            } else {
                QCOMPARE(prompter.texts(), QStringList{kNumberMessage});
                QCOMPARE(prompter.messages[0].buttons, Prompter::Buttons::Ok);
                QVERIFY(dialog.isVisible());
                // The refused text stays as typed, ready to be corrected.
                QCOMPARE(dialog.Text1->text(), text);
                QVERIFY(dialog.Option1[2]->isChecked());
                QCOMPARE(dialog.answer(), QStringLiteral("no"));
            }
        }
    }

    void numberIsCheckedOnlyForTheThirdOption()
    {
        ScriptedPrompter prompter;
        AjoutDialog dialog(prompter);
        // The bad text stays in the box while another option is chosen, so a check that ignored
        // the option would show a message here.
        dialog.Text1->setText(QStringLiteral("abc"));
        dialog.Option1[1]->setChecked(true);
        dialog.Command1[0]->click();
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(dialog.answer(), QStringLiteral("0"));
    }

    void enterIsOkAndEscapeIsCancel()
    {
        {
            ScriptedPrompter prompter;
            AjoutDialog dialog(prompter);
            dialog.show();
            dialog.Option1[2]->setChecked(true);
            dialog.Text1->setFocus();
            dialog.Text1->setText(QStringLiteral("4"));
            // The line edit lets Return through to the dialog, which presses its default button,
            // OK.
            QTest::keyClick(dialog.Text1, Qt::Key_Return);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.answer(), QStringLiteral("4"));
        }
        {
            ScriptedPrompter prompter;
            AjoutDialog dialog(prompter);
            dialog.show();
            // The first option is still checked here, so cancelling has no number to check.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(dialog.answer(), QStringLiteral("no"));
        }
        {
            // Escape is the cancel button, so it runs the check too.
            ScriptedPrompter prompter;
            AjoutDialog dialog(prompter);
            dialog.show();
            dialog.Option1[2]->setChecked(true);
            dialog.Text1->setText(QStringLiteral("abc"));
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(prompter.texts(), QStringList{kNumberMessage});
            QVERIFY(dialog.isVisible());
        }
    }

    // close() stands for the title bar's close box. Unlike Escape above, it gets out with "abc" in
    // the box and no message.
    void closeBoxLeavesNoWithoutCheck()
    {
        ScriptedPrompter prompter;
        AjoutDialog dialog(prompter);
        dialog.show();
        dialog.Option1[2]->setChecked(true);
        dialog.Text1->setText(QStringLiteral("abc"));
        dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(dialog.answer(), QStringLiteral("no"));
    }
};

// Supplies a main() with the QApplication that widgets need.
QTEST_MAIN(TestAjout)
#include "tst_ajout.moc"
