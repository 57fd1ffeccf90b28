/*
 * Pins down the catalogue's tables and the small text helpers beside it: tile codes with their
 * sheet columns, roles and menu places, decors, palette, reading and writing of numbers, French
 * counts and Windows-1252 text. A test with a _data twin runs once for each row the twin adds and
 * fetches the columns by name and type. The tests share no state, so each can run alone. Many
 * expected values are literals, so a change to a table has to be made here too.
 */
#include "document/catalogue.h"
#include "document/frenchcount.h"
#include "document/numerictext.h"
#include "document/windows1252.h"

#include <QtTest>

using namespace Vortalis;
using namespace Vortalis::Catalogue;

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void codes_data();
    void codes();
    void menuItems();
    void decorsAndSheet();
    void palette();
    void numericValue_data();
    void numericValue();
    void numbersAsText();
    void frenchCounts_data();
    void frenchCounts();
    void windows1252();
};

void TestCatalogue::codes_data()
{
    // Names and types must agree with the QFETCH lines of codes(). The flags are cast to unsigned
    // for that reason, since the stream operator takes the type of what it is given.
    QTest::addColumn<char>("code");
    QTest::addColumn<int>("column");
    QTest::addColumn<unsigned>("roles");
    QTest::addColumn<int>("menuGroup");
    QTest::addColumn<int>("menuIndex");

    const int obj = int(MenuGroup::Obj), garde = int(MenuGroup::ObjGarde),
              tele = int(MenuGroup::ObjTele);
    // Sheet column and menu index are separate numberings: 'e' has column 3 but index 4. No row
    // has column 9, as the columns go from 8 for vision to 10 for trap.
    QTest::newRow("floor") << ' ' << 0 << unsigned(NoRole) << obj << 1;
    QTest::newRow("wall") << 'm' << 1 << unsigned(NoRole) << obj << 2;
    QTest::newRow("life") << 'v' << 2 << unsigned(ObjectColumn) << obj << 3;
    QTest::newRow("guard") << 'e' << 3 << unsigned(Enemy) << obj << 4;
    QTest::newRow("guardian") << 'E' << 4 << unsigned(Enemy) << obj << 5;
    QTest::newRow("sniper") << 'T' << 5 << unsigned(ObjectColumn) << obj << 6;
    QTest::newRow("key") << 'c' << 6 << unsigned(ObjectColumn) << obj << 7;
    QTest::newRow("door") << 'p' << 7 << unsigned(ObjectColumn) << obj << 8;
    QTest::newRow("vision") << 't' << 8 << unsigned(VisionPoint) << obj << 10;
    QTest::newRow("trap") << 'k' << 10 << unsigned(Trap | ObjectColumn) << obj << 11;
    QTest::newRow("horizontal") << 'G' << 11 << unsigned(Enemy) << garde << 0;
    QTest::newRow("bonus") << 'b' << 12 << unsigned(Bonus | ObjectColumn) << obj << 13;
    // Fire carries FireColumn in place of the ObjectColumn that bonus and mine have.
    QTest::newRow("fire") << 'f' << 13 << unsigned(Enemy | Fireball | FireColumn) << obj << 14;
    QTest::newRow("mine") << '-' << 14 << unsigned(Mine | ObjectColumn) << obj << 15;
    QTest::newRow("tele 1") << '1' << 15 << unsigned(Teleporter1 | ObjectColumn) << tele << 1;
    QTest::newRow("tele 2") << '2' << 16 << unsigned(Teleporter2 | ObjectColumn) << tele << 2;
    QTest::newRow("tele 3") << '3' << 17 << unsigned(Teleporter3 | ObjectColumn) << tele << 3;
    QTest::newRow("tele 4") << '4' << 18 << unsigned(Teleporter4 | ObjectColumn) << tele << 4;
    QTest::newRow("vertical") << 'g' << 19 << unsigned(Enemy) << garde << 1;
    // Codes outside the table share column 0 with the floor and have no role. 'M' shows that case
    // matters, '0' and '5' lie on either side of the teleporter digits, and the group -1 tells
    // codes() that there is no menu item.
    for (char other : {'x', 'Z', '0', '5', 'M', '\0', '\xff'})
        QTest::addRow("other %d", int(other)) << other << 0 << unsigned(NoRole) << -1 << -1;
}

void TestCatalogue::codes()
{
    QFETCH(char, code);
    QFETCH(int, column);
    QFETCH(unsigned, roles);
    QFETCH(int, menuGroup);
    QFETCH(int, menuIndex);
    QCOMPARE(tileColumn(code), column);
    // The local variable hides the function of the same name, so the call has to be qualified.
    QCOMPARE(Catalogue::roles(code), roles);
    // The way back, from menu place to code, exists only for rows with a menu item.
    if (menuGroup >= 0)
        QCOMPARE(codeOfMenuItem(MenuGroup(menuGroup), menuIndex), std::optional<char>(code));
}

void TestCatalogue::menuItems()
{
    // Places 9 and 12 of Obj hold the submenu heads and give no code; 0 and 16 lie just outside
    // its range of 1 to 15. ObjTele counts from 1 and ObjGarde from 0, so 0 and 2 are the first
    // places outside those.
    QCOMPARE(codeOfMenuItem(MenuGroup::Obj, 9), std::nullopt);
    QCOMPARE(codeOfMenuItem(MenuGroup::Obj, 12), std::nullopt);
    QCOMPARE(codeOfMenuItem(MenuGroup::Obj, 0), std::nullopt);
    QCOMPARE(codeOfMenuItem(MenuGroup::Obj, 16), std::nullopt);
    QCOMPARE(codeOfMenuItem(MenuGroup::ObjTele, 0), std::nullopt);
    QCOMPARE(codeOfMenuItem(MenuGroup::ObjGarde, 2), std::nullopt);

    int count = 0;
    const ObjectMenuItem *items = objectMenuItems(&count);
    QStringList captions;
    for (int i = 0; i < count; ++i)
        captions << (items[i].submenuHead ? QStringLiteral("> ") : QString())
                        + QString::fromUtf8(items[i].caption);
    // The list is flat: the items of a submenu come straight after its head, which the loop marked
    // with "> ".
    QCOMPARE(captions,
             QStringList({"Sol",
                          "Mur",
                          "Vie",
                          "Garde normal",
                          "Gardien",
                          "Tireur d'élite",
                          "Clé",
                          "Porte",
                          "> Téléporteur",
                          "Teleport A point 1",
                          "Teleport A point 2",
                          "Teleport B point 1",
                          "Teleport B point 2",
                          "Vision Tireur d'élite",
                          "Piege",
                          "> Gardes",
                          "Horizontaux",
                          "Verticaux",
                          "Niveau Bonus",
                          "Boules de feu",
                          "Mine"}));
    // These indices count the flat list from 0, heads included: 13 is "Vision Tireur d'élite" and
    // 19 is "Boules de feu".
    QCOMPARE(QByteArray(items[13].shortcut), QByteArray("F9"));
    QCOMPARE(QByteArray(items[19].shortcut), QByteArray("Ctrl+F11"));
}

void TestCatalogue::decorsAndSheet()
{
    QStringList names;
    for (int d = 0; d < kDecorCount; ++d)
        names << QString::fromUtf8(decorName(d));
    QCOMPARE(names,
             QStringList({"Chateau", "Douves", "Volcan", "Foret", "Hangar", "Neige", "Automne",
                          "Etoiles", "Tchernobyl", "Désert"}));
    // The names run from 0 to 9, so these are the nearest numbers on either side without a decor.
    QCOMPARE(decorName(10), nullptr);
    QCOMPARE(decorName(-1), nullptr);
    // Decor 2 is "Volcan" in the list above. The range goes past the ten decors so that numbers
    // without one are seen to refuse fire too.
    for (int d = -1; d < 256; ++d)
        QCOMPARE(fireAllowed(d), d == 2);
    // The cells follow decor times 20 plus tile column: 'g' has column 19, so decor 3 gives 60 +
    // 19 = 79. The unknown 'x' falls back to column 0, giving 180 in decor 9.
    QCOMPARE(sheetCell(' ', 3), 60);
    QCOMPARE(sheetCell('m', 3), 61);
    QCOMPARE(sheetCell('g', 3), 79);
    QCOMPARE(sheetCell('x', 9), 180);
    QCOMPARE(sheetCell('g', 20), 419); // beyond the sheet: the renderer skips it
}

void TestCatalogue::palette()
{
    // The round trip also fails if two entries share a colour, since the lookup can return only
    // one of their indices.
    for (int i = 0; i < kPaletteSize; ++i)
        QCOMPARE(paletteIndex(paletteColour(i)), i);
    QCOMPARE(paletteIndex(rgb(0, 0, 127)), 16);
    QCOMPARE(paletteIndex(rgb(192, 192, 192)), 7);
    QCOMPARE(paletteColour(4), rgb(128, 0, 0));
    QCOMPARE(paletteColour(14), rgb(255, 255, 0));
    QCOMPARE(paletteIndex(rgb(255, 255, 255) & 0x00ffffffu), 15); // alpha does not matter
}

void TestCatalogue::numericValue_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");
    // Blanks before the number are skipped and reading stops at the first character that cannot
    // continue it, so "3a4" gives 3. Text without a digit gives 0 and no error, even a sign alone.
    QTest::newRow("empty") << QByteArray() << 0.0;
    QTest::newRow("letters") << QByteArray("abc") << 0.0;
    QTest::newRow("sign position") << QByteArray("  12") << 12.0;
    QTest::newRow("tab") << QByteArray("\t7x") << 7.0;
    QTest::newRow("negative") << QByteArray("-1,\"\"") << -1.0;
    QTest::newRow("plus") << QByteArray("+4") << 4.0;
    QTest::newRow("decimal") << QByteArray(" 2.5,\"") << 2.5;
    QTest::newRow("point first") << QByteArray(".5") << 0.5;
    QTest::newRow("stops at a letter") << QByteArray("3a4") << 3.0;
    QTest::newRow("sign alone") << QByteArray("-") << 0.0;
}

void TestCatalogue::numericValue()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    // Doubles are compared with a small relative tolerance, which shrinks to nothing at 0.0: the
    // rows without digits need an exact zero.
    QCOMPARE(NumericText::value(text), value);
}

void TestCatalogue::numbersAsText()
{
    // The first place belongs to the sign, a blank for zero and above or a minus below; plain()
    // leaves the blank out.
    QCOMPARE(NumericText::withSignPosition(0), QByteArray(" 0"));
    QCOMPARE(NumericText::withSignPosition(12), QByteArray(" 12"));
    QCOMPARE(NumericText::withSignPosition(-1), QByteArray("-1"));
    QCOMPARE(NumericText::plain(1000), QByteArray("1000"));
    // Starts at a value the call cannot produce from " 27 ", so the comparison shows that n was
    // written.
    int n = -1;
    QVERIFY(NumericText::isPlainWholeNumber(" 27 ", &n));
    QCOMPARE(n, 27);
    // Blanks around the digits passed above, but a leading zero, sign, fraction or exponent does
    // not. Ten digits are refused even though 1234567890 would fit a 32-bit int.
    for (const char *bad : {"", "027", "+3", "3.0", "1e3", "abc", "-1", "1234567890"})
        QVERIFY2(!NumericText::isPlainWholeNumber(bad, &n), bad);
}

void TestCatalogue::frenchCounts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    // French takes the singular for 0 and 1.
    QTest::newRow("none") << 0 << QStringLiteral("0 niveau");
    QTest::newRow("one") << 1 << QStringLiteral("1 niveau");
    QTest::newRow("two") << 2 << QStringLiteral("2 niveaux");
    // Thousands are written without a separator.
    QTest::newRow("many") << 1000 << QStringLiteral("1000 niveaux");
}

void TestCatalogue::frenchCounts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QCOMPARE(FrenchCount::of(count, QStringLiteral("niveau"), QStringLiteral("niveaux")), text);
}

void TestCatalogue::windows1252()
{
    // Every byte survives a trip through a Qt string, the five unassigned ones included.
    for (int b = 0; b < 256; ++b) {
        // The constructor with a count keeps byte 0 as an array of length 1, where a C string
        // would end up empty.
        const QByteArray byte(1, char(b));
        QCOMPARE(Windows1252::fromUnicode(Windows1252::toUnicode(byte)), byte);
    }
    // 0x80 and 0x9c lie in the range where the code page differs from Latin-1, so a plain Latin-1
    // conversion would fail here.
    QCOMPARE(Windows1252::toUnicode("\x80\x9c\xe9"), QString::fromUtf8("€œé"));
    // Characters the code page cannot hold become '?', one per character, never a control code.
    QCOMPARE(Windows1252::toUnicode("\x81\x8d\x8f\x90\x9d"),
             QString::fromUtf8("\u0081\u008d\u008f\u0090\u009d"));
    // Characters the code page cannot hold become '?', one per character: the C1 controls of
    // assigned bytes among them.
    QCOMPARE(Windows1252::fromUnicode(QString::fromUtf8("a\u0085€☃😀\u009fz")),
             QByteArray("a?\x80???z"));
}

// A core application is enough, as no test here opens a window.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
