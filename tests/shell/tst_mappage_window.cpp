#include "windowfixture.h"

#include "document/catalogue.h"
#include "editing/mappage.h"
#include "editing/randomsource.h"
#include "editing/rulecheck.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"

#include <QAction>
#include <QMouseEvent>

using namespace Vortalis;
using Vortalis::Testing::WindowFixture;

namespace {

class ScriptedRandom : public RandomSource
{
public:
    double next() override
    {
        ++draws;
        if (values.isEmpty())
            return 0.0;
        return values.takeFirst();
    }
    QList<double> values;
    int draws = 0;
};

QRect mapCell(int row, int column)
{
    return QRect(20 * column, 20 * row, 20, 20);
}

QImage cellOf(const QImage &image, const QRect &rect)
{
    return image.copy(rect).convertToFormat(QImage::Format_RGB32);
}

// Sends a mouse event to the map page at a point of its drawing area.
void mouse(MapPage *page, QEvent::Type type, QPointF area, Qt::MouseButton button,
           Qt::MouseButtons buttons)
{
    const QPointF local = area + QPointF(2, 2);
    QMouseEvent event(type, local, page->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &event);
}

void press(MapPage *page, QPointF area, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(page, QEvent::MouseButtonPress, area, button, button);
}

void move(MapPage *page, QPointF area, Qt::MouseButtons buttons = Qt::LeftButton)
{
    mouse(page, QEvent::MouseMove, area, Qt::NoButton, buttons);
}

void release(MapPage *page, QPointF area, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(page, QEvent::MouseButtonRelease, area, button, Qt::NoButton);
}

QString reportFor(const QList<int> &numbers)
{
    static const char *const texts[] = {
            nullptr,
            ("Les boules de feu ne peuvent pas etre placées sur la meme colonne que : des vies, "
             "des tireurs d'élite, des clés, des portes, des pieges, des bonus, des mines et des "
             "téléproteurs"),
            "Le nombre d'enemi est trop important veuiller vous limiter à 50.",
            nullptr,
            nullptr,
            nullptr,
            "Un seul niveau bonus est autorisé",
    };
    QString text;
    for (int n : numbers)
        text += QString::fromUtf8(texts[n]) + QStringLiteral("\r\n");
    return text
            + QString::fromUtf8("\r\nLa carte ne peut pas etre executée tant que le(s) "
                                "probleme(s) ne sera pas resolu");
}

} // namespace

class TestMapPageWindow : public QObject
{
    Q_OBJECT
private slots:
    void mapNodeDrawsAndReports();
    void cleanLevelShowsNoBox();
    void drawsWithTheBuiltInSheetWhenTilesAreMissing();
    void menusChooseWhatIsPainted_data();
    void menusChooseWhatIsPainted();
    void strokeThenReleaseRedraws();
    void otherButtonsPaintNothingButReleaseRedraws();
    void densityUsesTheWindowsGenerator();
};

void TestMapPageWindow::mapNodeDrawsAndReports()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    w.MarkerNouvNiv();
    w.MarkerNouvNiv();
    WindowFixture::setUpDocument(w, [](LevelStore &store) {
        for (int row = 2; row < 4; ++row)
            store.setMapRow(2, row, QByteArray(32, 'e'));
        store.setCell(2, 5, 5, 'b');
        store.setCell(2, 5, 6, 'b');
        store.setCell(2, 1, 1, 'm');
    });
    const LevelStore &store = w.store();

    f.click(QStringLiteral("Map 3"));
    QCOMPARE(store.CurLevel, qint16(2));
    QCOMPARE(w.shownPage(), 2);
    QVERIFY(w.Pict[2] == w.mapPage);
    QCOMPARE(f.prompter.texts(), QStringList{reportFor({2, 6})});
    QCOMPARE(f.prompter.messages.last().buttons, Prompter::Buttons::Ok);
    QCOMPARE(f.prompter.messages.last().icon, Prompter::Icon::None);
    // The repair is written into the level.
    QCOMPARE(store.cell(2, 2, 0), 'm');
    QCOMPARE(store.cell(2, 1, 1), ' ');
    QCOMPARE(cellOf(w.mapPage->backImage(), mapCell(2, 3)),
             cellOf(w.Tiles, TileSheet::cellRect(Catalogue::sheetCell('e', 0))));

    // Clicking again draws again and repeats the message.
    f.click(QStringLiteral("Map 3"));
    QCOMPARE(f.prompter.messages.size(), 2);
}

void TestMapPageWindow::cleanLevelShowsNoBox()
{
    WindowFixture f;
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.window->shownPage(), 2);
    QVERIFY(f.prompter.messages.isEmpty());
}

void TestMapPageWindow::drawsWithTheBuiltInSheetWhenTilesAreMissing()
{
    WindowFixture f(WindowFixture::Tiles::Missing);
    MainWindow &w = *f.window;
    QVERIFY(w.Tiles.isNull());
    const int startUpMessages = f.prompter.messages.size();
    w.document().setDecor(0, 6);
    w.document().writeCells(0, {{qint8(7), qint8(7), 'g'}}, QString());
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.prompter.messages.size(), startUpMessages);
    const QImage &sheet = TileSheetGenerator::shared();
    QCOMPARE(cellOf(w.mapPage->backImage(), mapCell(7, 7)),
             cellOf(sheet, TileSheet::cellRect(19 + 6 * 20)));
    QCOMPARE(cellOf(w.mapPage->backImage(), mapCell(1, 1)),
             cellOf(sheet, TileSheet::cellRect(9 + 6 * 20)));
}

void TestMapPageWindow::menusChooseWhatIsPainted_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("index");
    QTest::addColumn<char>("code");
    QTest::newRow("Sol") << "obj" << 1 << ' ';
    QTest::newRow("Garde normal") << "obj" << 4 << 'e';
    QTest::newRow("Vision Tireur d'élite") << "obj" << 10 << 't';
    QTest::newRow("Mine") << "obj" << 15 << '-';
    QTest::newRow("Horizontaux") << "garde" << 0 << 'G';
    QTest::newRow("Verticaux") << "garde" << 1 << 'g';
    QTest::newRow("Teleport B point 1") << "tele" << 3 << '3';
    QTest::newRow("submenu head Téléporteur keeps the wall") << "obj" << 9 << 'm';
    QTest::newRow("submenu head Gardes keeps the wall") << "obj" << 12 << 'm';
}

void TestMapPageWindow::menusChooseWhatIsPainted()
{
    QFETCH(QString, group);
    QFETCH(int, index);
    QFETCH(char, code);
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    QAction *item = group == "obj" ? w.mnuObj[index]
            : group == "garde"     ? w.mnuObjGarde[index]
                                   : w.mnuObjTele[index];
    item->trigger();

    // Exactly the chosen item is marked in the three groups.
    QList<QAction *> marked;
    for (QAction *a : w.mnuObj)
        if (a && a->isChecked())
            marked << a;
    for (QAction *a : w.mnuObjGarde)
        if (a->isChecked())
            marked << a;
    for (QAction *a : w.mnuObjTele)
        if (a && a->isChecked())
            marked << a;
    // A submenu head cannot show a mark; the marks of the others are cleared all the same.
    const bool head = group == "obj" && (index == 9 || index == 12);
    QCOMPARE(marked, head ? QList<QAction *>{} : QList<QAction *>{item});

    w.document().writeCells(0, {{qint8(6), qint8(4), 'v'}}, QString());
    press(w.mapPage, QPointF(85, 125));
    QCOMPARE(w.store().cell(0, 6, 4), code);
}

void TestMapPageWindow::strokeThenReleaseRedraws()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    w.mnuObj[4]->trigger(); // Garde normal
    const QImage wallTile = cellOf(w.Tiles, TileSheet::cellRect(1));
    ScriptedRandom random;
    random.values = {0.0, 0.2, 0.4, 0.6};
    w.setRandomSource(random);

    press(w.mapPage, QPointF(105, 5)); // on the outer wall
    QCOMPARE(w.store().cell(0, 0, 5), 'e');
    QCOMPARE(w.mapPage->backImage().pixel(110, 10), qRgb(51, 102, 153));
    for (qreal x = 106; x < 160; x += 3)
        move(w.mapPage, QPointF(x, 45));
    QCOMPARE(w.store().mapRow(0, 2).toByteArray().mid(5, 3), QByteArray("eee"));
    QCOMPARE(w.store().LastCellX, qint16(7));

    release(w.mapPage, QPointF(150, 45));
    QCOMPARE(w.store().LastCellX, qint16(-1));
    QCOMPARE(w.store().LastCellY, qint16(-1));
    // The redraw put the wall back and drew every cell with its tile again.
    QCOMPARE(w.store().cell(0, 0, 5), 'm');
    QCOMPARE(cellOf(w.mapPage->backImage(), mapCell(0, 5)), wallTile);
    QCOMPARE(cellOf(w.mapPage->backImage(), mapCell(2, 6)),
             cellOf(w.Tiles, TileSheet::cellRect(3)));
    QVERIFY(f.prompter.messages.isEmpty());
}

void TestMapPageWindow::otherButtonsPaintNothingButReleaseRedraws()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    w.document().writeCells(0, {{qint8(3), qint8(3), 'b'}}, QString());
    w.document().writeCells(0, {{qint8(3), qint8(4), 'b'}}, QString());
    f.click(QStringLiteral("Map 1"));
    QCOMPARE(f.prompter.messages.size(), 1);
    const LevelStore before = w.store();

    press(w.mapPage, QPointF(205, 205), Qt::RightButton);
    move(w.mapPage, QPointF(225, 205), Qt::RightButton);
    move(w.mapPage, QPointF(245, 205), Qt::LeftButton | Qt::RightButton);
    for (int row = 0; row < kRowCount; ++row)
        QCOMPARE(w.store().mapRow(0, row), before.mapRow(0, row));
    release(w.mapPage, QPointF(245, 205), Qt::RightButton);
    QCOMPARE(f.prompter.messages.size(), 2);
    QCOMPARE(w.store().LastCellX, qint16(-1));
}

void TestMapPageWindow::densityUsesTheWindowsGenerator()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    f.click(QStringLiteral("Map 1"));
    w.mnuPinceau[0]->trigger(); // one in eight
    QVERIFY(w.mnuPinceau[0]->isChecked());
    QVERIFY(!w.mnuPinceau[1]->isChecked() && !w.mnuPinceau[2]->isChecked());
    ScriptedRandom random;
    random.values = {0.5, 0.124, 0.1, 0.1, 0.1};
    w.setRandomSource(random);
    press(w.mapPage, QPointF(45, 45));
    QCOMPARE(w.store().cell(0, 2, 2), ' ');
    move(w.mapPage, QPointF(46, 46));
    QCOMPARE(w.store().cell(0, 2, 2), 'm');
    QCOMPARE(random.draws, 5);
}

QTEST_MAIN(TestMapPageWindow)
#include "tst_mappage_window.moc"
