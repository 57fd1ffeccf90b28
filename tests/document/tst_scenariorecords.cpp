/*
 * Checks how coloured text becomes the quoted lines of a scenario file and how it comes back.
 * Editor content is built as spans; encode() turns it into lines, decode() turns lines into
 * editing operations, and a minimal editor plays those back into spans so that a second encode()
 * can be compared with the first. Other rows give decode() irregular lines and compare its
 * operations in a short text form. The limits on line length and on the number of lines have rows
 * of their own. A separate check takes characters through the game filter, Windows-1252 and
 * MapFile::ConvertOem.
 */
#include "document/catalogue.h"
#include "document/mapfile.h"
#include "document/scenariocharacters.h"
#include "document/scenariorecords.h"
#include "document/windows1252.h"

#include <QtTest>

using namespace Vortalis;
using namespace Vortalis::ScenarioRecords;
using Lines = std::vector<QByteArray>;

// addColumn() and QFETCH carry these types as metatypes, so they must be declared at global scope
// and ahead of their first use in a test.
Q_DECLARE_METATYPE(std::vector<Vortalis::ScenarioRecords::Span>)
Q_DECLARE_METATYPE(Lines)

namespace {

// Builds editor content as the scenario page reads it.
struct Content
{
    std::vector<Span> spans;
    // Each call adds a span of its own, even in the colour of the span before, so a row can split
    // one run of text and check that encode() joins it again.
    Content &text(int colour, const QByteArray &t)
    {
        spans.push_back({Span::Text, t, Catalogue::paletteColour(colour)});
        return *this;
    }
    Content &offPalette(Rgb colour, const QByteArray &t)
    {
        spans.push_back({Span::Text, t, colour});
        return *this;
    }
    // A paragraph break: its line-end character, then the end of paragraph, in one colour.
    Content &brk(int colour)
    {
        spans.push_back({Span::Text, "\r", Catalogue::paletteColour(colour)});
        spans.push_back({Span::ParagraphEnd, {}, Catalogue::paletteColour(colour)});
        return *this;
    }
};

// A minimal editor: applies the operations and reads the content back as positions.
std::vector<Span> showInEditor(const std::vector<Operation> &ops, Rgb *typingColour)
{
    // An insertion takes the colour set last, and both spans of a break carry it as Content::brk()
    // does. The final colour goes out through typingColour, so a caller can check in which colour
    // further typing would appear.
    std::vector<Span> spans;
    Rgb typing = 0;
    for (const Operation &op : ops) {
        switch (op.kind) {
        case Operation::SetColour:
            typing = op.colour;
            break;
        case Operation::InsertText:
            spans.push_back({Span::Text, op.text, typing});
            break;
        case Operation::InsertBreak:
            spans.push_back({Span::Text, "\r", typing});
            spans.push_back({Span::ParagraphEnd, {}, typing});
            break;
        }
    }
    *typingColour = typing;
    return spans;
}

// Operations as a short text: C<palette index> T<text> B.
QByteArray describe(const std::vector<Operation> &ops)
{
    QByteArrayList parts;
    for (const Operation &op : ops) {
        // Colours are turned back into palette indices, so the expected strings can say C4 or C16
        // without naming an Rgb value.
        if (op.kind == Operation::SetColour)
            parts << "C" + QByteArray::number(Catalogue::paletteIndex(op.colour));
        else if (op.kind == Operation::InsertText)
            parts << "T" + op.text;
        else
            parts << "B";
    }
    return parts.join(' ');
}

// Expected lines share prefix() with the code under test, so a wrong prefix would go unnoticed
// here. The rows that spell out a line, such as " 4,\"abc\"" and " 16,\"x\"", are the ones that
// pin its format.
QByteArray record(int colour, const QByteArray &text)
{
    return prefix(colour) + text + '"';
}

const QByteArray kBreak = kBreakRecord;

} // namespace

// Qt Test pairs slots by name: encodes_data() fills the table and encodes() then runs once for
// each row. A renamed slot needs its _data partner renamed too.
class TestScenarioRecords : public QObject
{
    Q_OBJECT
private slots:
    // Whatever the filter lets through, replacements included, reaches the file as a byte the
    // game shows as that character; the rest is refused.
    void filteredTextSurvivesTheFile()
    {
        // The range goes past U+2028 and U+2029, so the line and paragraph separators are tried as
        // well.
        for (char32_t c = 1; c < 0x3000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const QString one = QString::fromUcs4(&c, 1);
            const ScenarioCharacters::Filtered fit = ScenarioCharacters::forGame(one);
            // Either the character is kept in some form or it is refused, not both and not
            // neither; text that comes out unchanged also passes.
            QVERIFY(fit.text.isEmpty() != fit.refused.isEmpty() || fit.text == one);
            // A scenario line would turn a double quote into an apostrophe on its way.
            QVERIFY2(!fit.text.contains(QLatin1Char('"')), qPrintable(QString::number(c, 16)));
            // These end a line or paragraph instead of standing in it as a visible byte, so the
            // byte check below does not apply to them.
            if (fit.text.contains(QLatin1Char('\n')) || fit.text.contains(QLatin1Char('\r'))
                || fit.text.contains(QChar::LineSeparator)
                || fit.text.contains(QChar::ParagraphSeparator))
                continue;
            // The game shows a byte as the editor meant it when it is printable ASCII or a byte
            // the table translated.
            const QByteArray held = Windows1252::fromUnicode(fit.text);
            const QByteArray written = MapFile::ConvertOem(held, 0);
            // ConvertOem() must change any byte outside printable ASCII. An 'A' (0x41) passes by
            // its range, while a held 0xE9 passes only if the written byte differs from it.
            for (qsizetype i = 0; i < held.size(); ++i) {
                const auto b = static_cast<unsigned char>(held[i]);
                QVERIFY2((b >= 0x20 && b < 0x7f) || written[i] != held[i],
                         qPrintable(QString::number(c, 16)));
            }
        }
        // Windows-1252 does have this letter, at 0xF8, so being in that code page is not enough to
        // be accepted.
        QCOMPARE(ScenarioCharacters::forGame(u"\u00f8").refused, QStringLiteral(u"\u00f8"));
        QCOMPARE(ScenarioCharacters::refusalMessage(QStringLiteral("\t")),
                 QStringLiteral("Caractère refusé, le jeu ne peut pas l'afficher : "
                                "tabulation (U+0009)"));
    }

    void encodes_data();
    void encodes();
    void decodes_data();
    void decodes();
    void cutsATextOfMoreThan1000Lines();
    void aTextThatFills1000FullLinesIsKept_data();
    void aTextThatFills1000FullLinesIsKept();
};

void TestScenarioRecords::encodes_data()
{
    QTest::addColumn<std::vector<Span>>("content");
    QTest::addColumn<Lines>("lines");

    const QByteArray a76(76, 'x');
    QTest::newRow("empty editor") << Content().spans << Lines();
    QTest::newRow("abc in colour 4") << Content().text(4, "abc").spans << Lines{" 4,\"abc\""};
    QTest::newRow("two paragraphs") << Content().text(0, "ab").brk(0).text(0, "cd").spans
                                    << Lines{record(0, "ab"), kBreak, record(0, "cd")};
    QTest::newRow("ends with a break")
            << Content().text(0, "ab").brk(0).spans << Lines{record(0, "ab"), kBreak};
    // Two breaks in a row need an empty record between them, whereas a break at the very end is
    // followed by nothing.
    QTest::newRow("empty paragraph")
            << Content().text(0, "ab").brk(0).brk(0).text(0, "cd").spans
            << Lines{record(0, "ab"), kBreak, record(0, ""), kBreak, record(0, "cd")};
    // A break record has no colour of its own. An empty record in colour 4 goes before it, so that
    // the break comes back in colour 4 and not in the colour of "ab".
    QTest::newRow("break in the next colour")
            << Content().text(0, "ab").brk(4).text(4, "cd").spans
            << Lines{record(0, "ab"), record(4, ""), kBreak, record(4, "cd")};
    QTest::newRow("colour change in a paragraph") << Content().text(0, "ab").text(4, "cd").spans
                                                  << Lines{record(0, "ab"), record(4, "cd")};
    QTest::newRow("100 characters")
            << Content().text(3, QByteArray(100, 'y')).spans
            << Lines{record(3, QByteArray(76, 'y')), record(3, QByteArray(24, 'y'))};
    // A line filled to the last character is followed by an empty record of the same colour, even
    // when no text is left. 77 characters would put the last one in that record instead.
    QTest::newRow("exactly 76") << Content().text(3, a76).spans
                                << Lines{record(3, a76), record(3, "")};
    QTest::newRow("76 split over runs")
            << Content().text(3, a76.left(30)).text(3, a76.mid(30)).text(3, "z").spans
            << Lines{record(3, a76), record(3, "z")};
    // The prefix of a two-digit colour is one byte longer, so a line is full at 75 characters here
    // and at 76 for colours 0 to 9.
    QTest::newRow("75 in colour 12") << Content().text(12, QByteArray(75, 'w')).spans
                                     << Lines{record(12, QByteArray(75, 'w')), record(12, "")};
    // A double quote would close the record early, so it becomes an apostrophe; the tab is
    // dropped.
    QTest::newRow("quote and tab")
            << Content().text(0, "a\"b\tc").spans << Lines{record(0, "a'bc")};
    QTest::newRow("control first") << Content().text(2, "\tab").spans << Lines{record(2, "ab")};
    QTest::newRow("off the palette")
            << Content().offPalette(rgb(0, 0, 127), "x").spans << Lines{" 16,\"x\""};
    QTest::newRow("accented bytes")
            << Content().text(15, "\xe9t\xe9").spans << Lines{record(15, "\xe9t\xe9")};
}

void TestScenarioRecords::encodes()
{
    QFETCH(std::vector<Span>, content);
    QFETCH(Lines, lines);
    const Encoded encoded = encode(content);
    QCOMPARE(encoded.lines, lines);
    QVERIFY(!encoded.truncated);
    // The limit counts the prefix and the text; the extra 1 is the closing quote.
    for (const QByteArray &line : encoded.lines)
        QVERIFY(line.size() <= kMaxLineBeforeQuote + 1);

    // Shown in an editor and stored again, the lines do not change.
    Rgb typing = 0;
    // decode() ends by going back to colour 15, so new typing does not take over the colour of the
    // last record.
    const std::vector<Span> shown = showInEditor(decode(encoded.lines), &typing);
    QCOMPARE(typing, Catalogue::paletteColour(15));
    QCOMPARE(encode(shown).lines, lines);
}

void TestScenarioRecords::decodes_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<QByteArray>("operations");

    QTest::newRow("nothing") << Lines() << QByteArray("C15");
    QTest::newRow("1000 empty lines") << Lines(1000) << QByteArray("C15");
    QTest::newRow("one record") << Lines{" 4,\"abc\""} << QByteArray("C4 Tabc C15");
    // The colour holds across a break, so "cd" needs no second C0.
    QTest::newRow("paragraphs") << Lines{record(0, "ab"), kBreak, record(0, "cd")}
                                << QByteArray("C0 Tab B Tcd C15");
    QTest::newRow("after empty lines")
            << Lines{"", "", "", "", "", record(2, "x")} << QByteArray("C2 Tx C15");
    // Only the text between the first two quotes counts.
    QTest::newRow("text after the closing quote")
            << Lines{" 2,\"ab\"cd\"ef"} << QByteArray("C2 Tab C15");
    QTest::newRow("no closing quote") << Lines{" 2,\"ab"} << QByteArray("C2 Tab C15");
    // Without a quote there is no text to take, and the line does not even set its colour.
    QTest::newRow("no quote at all") << Lines{" 3,ab", record(1, "x")} << QByteArray("C1 Tx C15");
    QTest::newRow("letters read as 0") << Lines{"abc\"x\""} << QByteArray("C0 Tx C15");
    QTest::newRow("index 16") << Lines{" 16,\"x\""} << QByteArray("C16 Tx C15");
    QTest::newRow("index 200") << Lines{" 200,\"x\""} << QByteArray("C16 Tx C15");
    // A fraction is rounded, and a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and
    // 15.5 gives 16.
    QTest::newRow("half-way to even") << Lines{"2.5,\"a\"", "3.5,\"b\"", "15.5,\"c\""}
                                      << QByteArray("C2 Ta C4 Tb C16 Tc C15");
    QTest::newRow("break colour") << Lines{record(0, "ab"), record(4, ""), kBreak, record(4, "cd")}
                                  << QByteArray("C0 Tab C4 B Tcd C15");
    QTest::newRow("break with text") << Lines{"-1,\"zz\""} << QByteArray("B C15");
    // Only -1 makes a break. -0.5 would round to 0, yet the line is dropped and not read as colour
    // 0.
    QTest::newRow("other negative values")
            << Lines{"-2,\"a\"", "-0.5,\"b\"", "-1.5,\"c\""} << QByteArray("C15");
}

void TestScenarioRecords::decodes()
{
    QFETCH(Lines, lines);
    QFETCH(QByteArray, operations);
    QCOMPARE(describe(decode(lines)), operations);
}

void TestScenarioRecords::cutsATextOfMoreThan1000Lines()
{
    Content content;
    // Each paragraph takes two lines, its text and its break, so 600 make 1200. The cut at 1000
    // falls just after the 500th break.
    for (int i = 0; i < 600; ++i)
        content.text(1, "p").brk(1);
    const Encoded encoded = encode(content.spans);
    QVERIFY(encoded.truncated);
    QCOMPARE(encoded.lines.size(), size_t(1000));
    QCOMPARE(encoded.lines.front(), record(1, "p"));
    QCOMPARE(encoded.lines.back(), kBreak); // every kept line is closed

    // 1000 lines exactly are kept whole.
    Content fits;
    for (int i = 0; i < 500; ++i)
        fits.text(1, "p").brk(1);
    QCOMPARE(encode(fits.spans).lines.size(), size_t(1000));
    QVERIFY(!encode(fits.spans).truncated);
}

void TestScenarioRecords::aTextThatFills1000FullLinesIsKept_data()
{
    QTest::addColumn<std::vector<Span>>("after"); // what follows 1000 full lines of colour 3
    QTest::addColumn<bool>("truncated");

    QTest::newRow("nothing") << Content().spans << false;
    // A control character is dropped wherever it stands, so nothing is lost.
    QTest::newRow("a tab") << Content().text(3, "\t").spans << false;
    QTest::newRow("one character more") << Content().text(3, "x").spans << true;
    QTest::newRow("a character in another colour") << Content().text(5, "x").spans << true;
    // A break needs a record of its own, so it is lost here even though it holds no visible text.
    QTest::newRow("a paragraph break") << Content().brk(3).spans << true;
}

void TestScenarioRecords::aTextThatFills1000FullLinesIsKept()
{
    QFETCH(std::vector<Span>, after);
    QFETCH(bool, truncated);

    // The last line is full: the record that would carry it on has no line left, and needs none.
    std::vector<Span> content = Content().text(3, QByteArray(76 * 1000, 'x')).spans;
    content.insert(content.end(), after.begin(), after.end());
    const Encoded encoded = encode(content);
    QCOMPARE(encoded.truncated, truncated);
    QCOMPARE(encoded.lines.size(), size_t(1000));
    QCOMPARE(encoded.lines.back(), record(3, QByteArray(76, 'x')));
}

QTEST_GUILESS_MAIN(TestScenarioRecords)
#include "tst_scenariorecords.moc"
