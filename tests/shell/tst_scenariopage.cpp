/*
 * Types text and colours into a scenario page, encodes what the editor holds into scenario lines
 * and compares them with the lines expected, then takes the way back by loading lines into a page.
 * A small script language drives the keyboard and the colour swatches, and helpers turn the page
 * into lines, lines into a page, and a colour with its text into one record. The remaining tests
 * look at what lies around that round trip: focus, selection, undo, the typing colour and the
 * frame on its swatch. Each test starts on a new page that is shown and has the focus, as the key
 * clicks need.
 */
#include "document/catalogue.h"
#include "document/scenariorecords.h"
#include "shell/pages/scenariopage.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace Vortalis;
using Lines = QList<QByteArray>;

namespace {

QColor palette(int index)
{
    return QColor::fromRgba(Catalogue::paletteColour(index));
}

// Types a script into the page the way a user would. "{k}" clicks swatch k, "{#rrggbb}" sets a
// colour outside the palette, "{-}" drops the typing colour altogether, "\n" is Enter and
// "\v" is Shift+Enter; every other character is typed.
void type(ScenarioPage &page, const QString &script)
{
    // Anchored at the start and matched against the rest of the script, so a command is seen only
    // where the reading stands. A "{" that is never closed matches nothing and is typed as it is.
    static const QRegularExpression command(QStringLiteral("^\\{([^}]*)\\}"));
    QTextEdit *box = page.ScenarioBox;
    for (qsizetype i = 0; i < script.size();) {
        const auto match = command.match(QStringView(script).mid(i));
        if (match.hasMatch()) {
            const QString what = match.captured(1);
            if (what == QLatin1String("-"))
                box->setCurrentCharFormat(QTextCharFormat());
            else if (what.startsWith(QLatin1Char('#')))
                box->setTextColor(QColor(what));
            else
                QTest::mouseClick(page.SenarColor[size_t(what.toInt())], Qt::LeftButton);
            // The captured length includes the braces: "{12}" clicks swatch 12 and moves on by 4
            // characters.
            i += match.capturedLength();
            continue;
        }
        // Goes by UTF-16 units, so a character beyond the basic plane is inserted as two halves,
        // one after the other.
        const QChar ch = script.at(i++);
        if (ch == QLatin1Char('\n'))
            QTest::keyClick(box, Qt::Key_Return);
        else if (ch == QLatin1Char('\v'))
            QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        else if (ch.unicode() < 128)
            QTest::keyClicks(box, QString(ch));
        else
            box->insertPlainText(QString(ch)); // beyond what a test keyboard types
    }
}

Lines store(const ScenarioPage &page)
{
    const auto encoded = ScenarioRecords::encode(page.content());
    Lines lines;
    for (const auto &line : encoded.lines)
        lines << line;
    // Only empty lines at the end are dropped, so expected lists can be short; an empty line
    // between records would stay and fail the comparison.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void load(ScenarioPage &page, const Lines &lines)
{
    std::vector<QByteArray> all(lines.begin(), lines.end());
    // Pads with empty lines, so the decoder gets 1000 lines however few the test gives.
    all.resize(1000);
    page.fill(ScenarioRecords::decode(all));
}

// Colour 2 with the text ab gives ` 2,"ab"`: the prefix brings the opening quote and the closing
// one is added here.
QByteArray record(int colour, const QByteArray &text)
{
    return ScenarioRecords::prefix(colour) + text + '"';
}

// The record that ends a paragraph, with -1 in the place of the colour.
const QByteArray kBreak = ScenarioRecords::kBreakRecord;

} // namespace

class TestScenarioPage : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function and around each data row as well,
    // so no row sees the text of the row before.
    void init()
    {
        mPage = new ScenarioPage;
        mPage->show();
        // Only a widget in the active window can hold the keyboard focus, which later tests check.
        QApplication::setActiveWindow(mPage);
        mPage->ScenarioBox->setFocus();
    }
    void cleanup() { delete mPage; }

    void layout()
    {
        QCOMPARE(mPage->size(), QSize(644, 484));
        QCOMPARE(mPage->ScenarioBox->geometry(), QRect(8, 8, 625, 433));
        for (int k = 0; k < 16; ++k) {
            QLabel *swatch = mPage->SenarColor[size_t(k)];
            // Swatches are 25 wide but 24 apart, so neighbours overlap by one pixel: swatch 0
            // covers 8 to 32 and swatch 1 starts at 32.
            QCOMPARE(swatch->geometry(), QRect(8 + 24 * k, 448, 25, 25));
            QCOMPARE(swatch->palette().color(QPalette::Window), palette(k));
            // A swatch that took the focus on a click would pull it out of the editor while the
            // user is writing.
            QCOMPARE(swatch->focusPolicy(), Qt::NoFocus);
        }
        // What a screen reader says of each swatch, and that no two say the same.
        QStringList names;
        for (QLabel *swatch : mPage->SenarColor)
            names << swatch->accessibleName();
        QCOMPARE(names.first(), QStringLiteral("noir"));
        QCOMPARE(names[4], QStringLiteral("rouge foncé"));
        QCOMPARE(names.last(), QStringLiteral("blanc"));
        names.removeDuplicates();
        // Sixteen names are left only if no two were the same.
        QCOMPARE(names.size(), 16);
        QCOMPARE(mPage->typingColour(), palette(15));
        const QPalette box = mPage->ScenarioBox->palette();
        QCOMPARE(box.color(QPalette::Text), palette(15));
        QVERIFY(box.color(QPalette::Base).lightness() < 80);
    }

    // Typed text and colours in, scenario lines out, then back into a fresh editor.
    void records_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("shown"); // plain text after loading the lines

        // The most text that one record holds when its colour has a single digit.
        const QByteArray x76(76, 'x');
        QTest::newRow("empty") << "" << Lines{} << "";
        QTest::newRow("one colour") << "{4}abc" << Lines{record(4, "abc")} << "abc";
        QTest::newRow("two paragraphs")
                << "{0}ab\ncd" << Lines{record(0, "ab"), kBreak, record(0, "cd")} << "ab\ncd";
        // A break at the very end is kept, and no empty record is written after it.
        QTest::newRow("ends with a break") << "{0}ab\n" << Lines{record(0, "ab"), kBreak} << "ab\n";
        // An empty paragraph between two others is written as an empty record in its colour,
        // between two breaks.
        QTest::newRow("empty paragraph")
                << "{0}ab\n\ncd"
                << Lines{record(0, "ab"), kBreak, record(0, ""), kBreak, record(0, "cd")}
                << "ab\n\ncd";
        // The colour chosen just before Enter leaves an empty record, so the change is kept
        // although no character carries it.
        QTest::newRow("colour change before Enter")
                << "{0}ab{4}\ncd" << Lines{record(0, "ab"), record(4, ""), kBreak, record(4, "cd")}
                << "ab\ncd";
        QTest::newRow("colour change inside a paragraph")
                << "{0}ab{4}cd" << Lines{record(0, "ab"), record(4, "cd")} << "abcd";
        // 100 characters split into 76 and 24, both in colour 3.
        QTest::newRow("100 characters")
                << "{3}" + QString(100, 'x')
                << Lines{record(3, x76), record(3, QByteArray(24, 'x'))} << QString(100, 'x');
        // A record filled to the brim is followed by an empty one of the same colour.
        QTest::newRow("exactly 76 characters")
                << "{3}" + QString(76, 'x') << Lines{record(3, x76), record(3, "")}
                << QString(76, 'x');
        // The second digit of the colour costs one character of text, so 76 characters split into
        // 75 and 1.
        QTest::newRow("colour 12 holds 75")
                << "{12}" + QString(76, 'x')
                << Lines{record(12, QByteArray(75, 'x')), record(12, "x")} << QString(76, 'x');
        // A double quote would close the record, so it becomes an apostrophe; the tab is dropped.
        QTest::newRow("quote and tab") << "{2}a\"b\tc" << Lines{record(2, "a'bc")} << "a'bc";
        // A colour that is not one of the sixteen is written as 16, and must come back as 16 after
        // loading.
        QTest::newRow("off the palette") << "{#010203}ab" << Lines{record(16, "ab")} << "ab";
        QTest::newRow("no colour of its own is white")
                << "{-}ab" << Lines{record(15, "ab")} << "ab";
        QTest::newRow("outside Windows-1252") << QString::fromUtf8("{5}é€\u4e2d\U0001F600!")
                                              << Lines{record(5,
                                                              "\xe9\x80?"
                                                              "?!")}
                                              << QString::fromUtf8("é€?"
                                                                   "?!");
        // The empty paragraph takes the colour chosen while the insertion point stood on it, 4,
        // not the 0 of the text before.
        QTest::newRow("empty paragraph, colour changed on it")
                << "{0}ab\n{4}\ncd"
                << Lines{record(0, "ab"), kBreak, record(4, ""), kBreak, record(4, "cd")}
                << "ab\n\ncd";
        // Shift+Enter puts a line separator inside the paragraph rather than starting a new one,
        // yet it is stored as a full break and so loads as two paragraphs.
        QTest::newRow("Shift+Enter breaks the paragraph")
                << "{0}ab\vcd" << Lines{record(0, "ab"), kBreak, record(0, "cd")} << "ab\ncd";
        QTest::newRow("pasted line separator breaks the paragraph")
                << QString::fromUtf8("{0}ab\u2028cd")
                << Lines{record(0, "ab"), kBreak, record(0, "cd")} << "ab\ncd";
    }
    void records()
    {
        QFETCH(QString, typed);
        QFETCH(Lines, lines);
        QFETCH(QString, shown);

        type(*mPage, typed);
        QCOMPARE(store(*mPage), lines);

        ScenarioPage again;
        load(again, lines);
        QCOMPARE(again.ScenarioBox->toPlainText(), shown);
        // Encoding the loaded page must give the very same lines, so opening and saving a scenario
        // changes nothing.
        QCOMPARE(store(again), lines);
        // Loading leaves white as the typing colour, whatever the colour of the last record.
        QCOMPARE(again.typingColour(), palette(15));
    }

    void loadingShowsEachRecordInItsColour()
    {
        // A record after empty lines is still shown; text after the closing quote is ignored.
        load(*mPage, Lines{"", "", "", "", "", " 2,\"ab\"zz", "-1,\"\"", " 9,\"c", "junk"});
        // The record ending in zz gives "ab", the one without a closing quote still gives "c", and
        // the last line, which is no record, adds nothing.
        QCOMPARE(mPage->ScenarioBox->toPlainText(), QStringLiteral("ab\nc"));
        QTextCursor cursor(mPage->ScenarioBox->document());
        // charFormat() tells the format of the character before the cursor: position 1 reads the
        // "a", and position 4 reads the "c" that follows the paragraph break.
        cursor.setPosition(1);
        QCOMPARE(cursor.charFormat().foreground().color(), palette(2));
        cursor.setPosition(4);
        QCOMPARE(cursor.charFormat().foreground().color(), palette(9));
        // The five empty lines at the start make no paragraphs of their own.
        QCOMPARE(mPage->ScenarioBox->document()->blockCount(), 2);
        // Loading is not an edit the user could undo.
        QVERIFY(!mPage->ScenarioBox->document()->isUndoAvailable());
    }

    void typingAfterLoadingWritesOnInWhite()
    {
        load(*mPage, Lines{" 2,\"ab\"", "-1,\"\"", " 9,\"cd\""});
        QTest::keyClicks(mPage->ScenarioBox, QStringLiteral("z"));
        // The new letter lands after "cd" but gets a record of its own, as it is typed in white
        // and not in colour 9.
        QCOMPARE(store(*mPage), (Lines{record(2, "ab"), kBreak, record(9, "cd"), record(15, "z")}));
    }

    void loadingReplacesEverything()
    {
        type(*mPage, QStringLiteral("{4}old text\nmore"));
        load(*mPage, Lines{});
        QVERIFY(mPage->ScenarioBox->document()->isEmpty());
        QCOMPARE(mPage->typingColour(), palette(15));
        // Typing on shows that the old colour 4 is gone as well as the old text.
        QTest::keyClicks(mPage->ScenarioBox, QStringLiteral("n"));
        QCOMPARE(store(*mPage), Lines{record(15, "n")});
    }

    void swatchRecoloursTheSelection()
    {
        type(*mPage, QStringLiteral("{1}abcdef"));
        QTextCursor cursor = mPage->ScenarioBox->textCursor();
        // The anchor at 2 and the position at 4 select "cd".
        cursor.setPosition(2);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        mPage->ScenarioBox->setTextCursor(cursor);

        QTest::mouseClick(mPage->SenarColor[4], Qt::LeftButton);

        QCOMPARE(mPage->ScenarioBox->toPlainText(), QStringLiteral("abcdef"));
        // Only the middle changes colour, so one record becomes three and the text around it keeps
        // colour 1.
        QCOMPARE(store(*mPage), (Lines{record(1, "ab"), record(4, "cd"), record(1, "ef")}));
        QCOMPARE(QApplication::focusWidget(), mPage->ScenarioBox);
        // The selection survives the click, so another swatch can be tried on the same text.
        QVERIFY(mPage->ScenarioBox->textCursor().hasSelection());
    }

    void swatchWithoutSelectionSetsTheTypingColour()
    {
        type(*mPage, QStringLiteral("{1}ab"));
        QTest::mouseClick(mPage->SenarColor[4], Qt::LeftButton);
        QCOMPARE(mPage->typingColour(), palette(4));
        QCOMPARE(QApplication::focusWidget(), mPage->ScenarioBox);
        QTest::keyClicks(mPage->ScenarioBox, QStringLiteral("cd"));
        // With nothing selected, the text already typed keeps its colour; only what follows takes
        // the new one.
        QCOMPARE(store(*mPage), (Lines{record(1, "ab"), record(4, "cd")}));
    }

    // The five bytes that Windows-1252 leaves unassigned can stand in a map; the editor must
    // give them back as they came, between other text and at a record's end.
    void unassignedBytesSurviveAVisit()
    {
        // The literal is cut before the "b", which would otherwise be read as one more digit of
        // the escape \x9d.
        const Lines lines{record(3,
                                 "a\x81\x8d\x8f\x90\x9d"
                                 "b"),
                          kBreak, record(12, "\x9d\x81")};
        load(*mPage, lines);
        // Seven characters, the paragraph break and two more make 10, so no byte was lost or
        // doubled in the decoding.
        QCOMPARE(mPage->ScenarioBox->toPlainText().size(), 10);
        QCOMPARE(store(*mPage), lines);
    }

    // The swatch of the colour the user types in is framed, wherever that colour comes from:
    // a swatch, the text the insertion point moves into, a load.
    void typingColourSwatchIsFramed()
    {
        // Gathers every swatch with a line wider than 1, so a frame left behind on an earlier
        // swatch would show in the comparison.
        const auto framed = [this] {
            QList<int> out;
            for (int k = 0; k < 16; ++k) {
                if (mPage->SenarColor[size_t(k)]->lineWidth() > 1)
                    out << k;
            }
            return out;
        };
        QCOMPARE(mPage->markedSwatch(), 15);
        QCOMPARE(framed(), QList<int>{15});

        type(*mPage, QStringLiteral("{4}ab{9}cd"));
        QCOMPARE(framed(), QList<int>{9});
        QTextCursor cursor = mPage->ScenarioBox->textCursor();
        // Moves the insertion point behind the "a", which was typed in colour 4.
        cursor.setPosition(1);
        mPage->ScenarioBox->setTextCursor(cursor);
        QCOMPARE(framed(), QList<int>{4});
        QCOMPARE(mPage->markedSwatch(), 4);

        type(*mPage, QStringLiteral("{#123456}"));
        // A colour outside the palette has no swatch, so no frame is shown and the marked swatch
        // is -1.
        QCOMPARE(framed(), QList<int>{});
        QCOMPARE(mPage->markedSwatch(), -1);

        load(*mPage, Lines{record(2, "x")});
        // The record loaded has colour 2, but the frame goes to 15 because typing starts again in
        // white.
        QCOMPARE(framed(), QList<int>{15});
        // The frame stands out from the white of swatch 15.
        QVERIFY(mPage->SenarColor[15]->palette().color(QPalette::WindowText).lightness() < 128);
    }

    void readingLeavesTheEditorAlone()
    {
        type(*mPage, QStringLiteral("{6}abc\ndef"));
        QTextCursor cursor = mPage->ScenarioBox->textCursor();
        cursor.setPosition(1);
        // The selection runs from 1 to 5 across the paragraph break, over "bc", the break and "d".
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        mPage->ScenarioBox->setTextCursor(cursor);
        const QString html = mPage->ScenarioBox->toHtml();
        // The result is not needed: the call is made to show that encoding changes neither the
        // text nor the anchor and position of the selection.
        store(*mPage);
        QCOMPARE(mPage->ScenarioBox->toHtml(), html);
        QCOMPARE(mPage->ScenarioBox->textCursor().anchor(), 1);
        QCOMPARE(mPage->ScenarioBox->textCursor().position(), 5);
    }

private:
    // Has no parent, so it belongs to the test: init makes it and cleanup deletes it.
    ScenarioPage *mPage = nullptr;
};

QTEST_MAIN(TestScenarioPage)
#include "tst_scenariopage.moc"
