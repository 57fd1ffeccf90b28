/*
 * Checks which tile sheet is drawn with when several could be. Each row puts a mix of files in a
 * temporary folder, makes it the current one and asks for a choice. The rows expect a given file
 * to settle the matter alone, then tiles.bmp of the current folder, then the first installed sheet
 * that loads, then the built-in one. An unreadable tiles.bmp is passed over but still named in the
 * result.
 */
#include "editing/tilesheetchoice.h"
#include "editing/tilesheetgenerator.h"

#include "filebytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Vortalis;
using Vortalis::Testing::writeBytes;

// The editor and the map tool both draw with this choice; it runs in the current directory.
class TestTileSheetChoice : public QObject
{
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
};

void TestTileSheetChoice::choice_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QByteArray>("tilesBmp"); // "none", "picture", "fifo" or other bytes
    // Installed sheets: "shared.bmp" is a picture, "broken.bmp" is not, "gone.bmp" is missing.
    QTest::addColumn<QStringList>("installed");
    // Empty when the sheet came from no file: the built-in one, or none because the given file
    // failed.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("unreadable");
    QTest::addColumn<bool>("builtIn");
    const QStringList none;
    // The missing sheet comes first, so a row that ends on shared.bmp also shows that a missing
    // entry is skipped.
    const QStringList shared{QStringLiteral("gone.bmp"), QStringLiteral("shared.bmp")};
    QTest::newRow("nothing there") << "" << QByteArray("none") << none << ""
                                   << "" << true;
    QTest::newRow("tiles.bmp") << "" << QByteArray("picture") << shared << "tiles.bmp"
                               << "" << false;
    QTest::newRow("tiles.bmp unreadable") << "" << QByteArray("garbage") << none << ""
                                          << "tiles.bmp" << true;
    // With no writer, a reader that waited on the FIFO would never start.
    QTest::newRow("tiles.bmp a FIFO") << "" << QByteArray("fifo") << none << ""
                                      << "tiles.bmp" << true;
    QTest::newRow("given file before tiles.bmp")
            << "mine.bmp" << QByteArray("garbage") << shared << "mine.bmp"
            << "" << false;
    // A file the user named is never silently replaced by another sheet.
    QTest::newRow("given file unreadable") << "missing.bmp" << QByteArray("picture") << shared << ""
                                           << "missing.bmp" << false;
    // Started from the desktop's menu, in the home folder.
    QTest::newRow("installed sheet") << "" << QByteArray("none") << shared << "shared.bmp"
                                     << "" << false;
    // Both facts are kept: the sheet in use is shared.bmp, and tiles.bmp is still reported.
    QTest::newRow("installed sheet after unreadable tiles.bmp")
            << "" << QByteArray("garbage") << shared << "shared.bmp"
            << "tiles.bmp" << false;
    // Unlike a bad tiles.bmp, a bad installed sheet is not reported: the unreadable name stays
    // empty.
    QTest::newRow("installed sheet unreadable")
            << "" << QByteArray("none") << QStringList{QStringLiteral("broken.bmp")} << ""
            << "" << true;
}

void TestTileSheetChoice::choice()
{
    QFETCH(QString, given);
    QFETCH(QByteArray, tilesBmp);
    QFETCH(QStringList, installed);
    QFETCH(QString, file);
    QFETCH(QString, unreadable);
    QFETCH(bool, builtIn);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // Magenta for mine.bmp and tiles.bmp, cyan for the installed sheet: one pixel tells which kind
    // was loaded, and file() tells the two magenta ones apart.
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QVERIFY(picture.save(QStringLiteral("mine.bmp"), "BMP"));
    QImage sharedPicture(400, 400, QImage::Format_RGB32);
    sharedPicture.fill(Qt::cyan);
    QVERIFY(sharedPicture.save(QStringLiteral("shared.bmp"), "BMP"));
    QVERIFY(writeBytes(QStringLiteral("broken.bmp"), "BM broken"));
    if (tilesBmp == "picture")
        QVERIFY(picture.save(QStringLiteral("tiles.bmp"), "BMP"));
    else if (tilesBmp == "fifo")
        QVERIFY(::mkfifo("tiles.bmp", 0600) == 0);
    else if (tilesBmp != "none")
        QVERIFY(writeBytes(QStringLiteral("tiles.bmp"), tilesBmp));

    const TileSheetChoice choice = TileSheetChoice::choose(given, installed);
    // Restored before the comparisons, because a failing one returns at once and would leave the
    // process in a folder that QTemporaryDir then removes.
    QDir::setCurrent(previous);
    QCOMPARE(choice.file(), file);
    QCOMPARE(choice.unreadableFile(), unreadable);
    QCOMPARE(choice.isBuiltIn(), builtIn);
    // A reason is given exactly when an unreadable file is named.
    QCOMPARE(choice.unreadableReason().isEmpty(), unreadable.isEmpty());
    if (builtIn)
        QCOMPARE(choice.image(), TileSheetGenerator::shared());
    else if (file == QLatin1String("shared.bmp"))
        QCOMPARE(choice.image().pixel(0, 0), sharedPicture.pixel(0, 0));
    else if (!file.isEmpty())
        QCOMPARE(choice.image().pixel(0, 0), picture.pixel(0, 0));
    else
        QVERIFY(choice.image().isNull());
}

// QImage, unlike QPixmap, needs no GUI application.
QTEST_GUILESS_MAIN(TestTileSheetChoice)
#include "tst_tilesheetchoice.moc"
