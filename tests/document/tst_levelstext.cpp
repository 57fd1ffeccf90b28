#include "document/levelstore.h"
#include "document/mapfile.h"

#include <QtTest>

using namespace Vortalis;

namespace {

// Four levels told apart by decor and a cell; level 2 (index 1) has a scenario with an accented
// letter, which the file holds in code page 437.
LevelStore fourLevels()
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(4);
    for (int level = 0; level < 4; ++level) {
        store.setLevelDecor(level, level + 2);
        store.setCell(level, 3, 3 + level, 'e');
    }
    store.setLevelScenar(1, 1);
    store.setScenarLines(1, {" 4,\"Bienvenue \xe9t\xe9\"", " -1,\"\"", " 2,\"fin\""});
    return store;
}

// Levels first..first + count - 1 of a document, as a document of their own.
QByteArray bytesOfLevels(const LevelStore &store, int first, int count)
{
    LevelStore alone;
    alone.blankAll();
    alone.setLevelCount(count);
    for (int k = 0; k < count; ++k)
        alone.putLevel(k, store.levelContent(first + k));
    return MapFile::serialize(alone);
}

} // namespace

class TestLevelsText : public QObject
{
    Q_OBJECT

private slots:
    void linesAreThoseOfTheMapFile()
    {
        const LevelStore store = fourLevels();
        const QByteArray file = MapFile::serialize(store);
        const QByteArray lines = MapFile::serializeLevels(store, 1, 2);
        // The file's own lines of those levels, LVL indexes included.
        QVERIFY(lines.startsWith("LVL  1\r\nTYP  3\r\nLDS  4,\"Bienvenue \x82t\x82\"\r\n"));
        QVERIFY(file.contains(lines));
        QVERIFY(lines.endsWith("RNL\r\n\r\n"));
        QCOMPARE(lines.count("LVL "), 2);
        // A range is cut to the document.
        QCOMPARE(MapFile::serializeLevels(store, 3, 5), MapFile::serializeLevels(store, 3, 1));
        QVERIFY(MapFile::serializeLevels(store, 4, 1).isEmpty());
    }

    // The levels come back in the order of their blocks, at indexes 0.., whatever their LVL
    // indexes were, and a document of just them saves as the map file of just them.
    void readsBackWhatWasWritten_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("bytes"); // a MapFile::ScenarioBytes
        QTest::newRow("one level, with a scenario")
                << 1 << 1 << int(MapFile::ScenarioBytes::CodePage437);
        QTest::newRow("the last two") << 2 << 2 << int(MapFile::ScenarioBytes::CodePage437);
        QTest::newRow("all, as text in Windows-1252")
                << 0 << 4 << int(MapFile::ScenarioBytes::Windows1252);
    }
    void readsBackWhatWasWritten()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        QFETCH(int, bytes);
        const auto scenario = MapFile::ScenarioBytes(bytes);
        const LevelStore store = fourLevels();
        LevelStore read;
        const MapFile::LoadResult result = MapFile::readLevels(
                read, MapFile::serializeLevels(store, first, count, scenario), scenario);
        QVERIFY(result.accepted());
        QCOMPARE(result.ignoredLines, 0);
        QCOMPARE(read.levelCount(), count);
        QCOMPARE(MapFile::serialize(read), bytesOfLevels(store, first, count));
    }

    void scenarioTextInWindows1252()
    {
        const QByteArray text
                = MapFile::serializeLevels(fourLevels(), 1, 1, MapFile::ScenarioBytes::Windows1252);
        QVERIFY(text.contains("LDS  4,\"Bienvenue \xe9t\xe9\"\r\n"));
    }

    // What a text editor gives: lone LF line ends, empty lines before, the file's first line,
    // keys in another case, levels that were not the first of their map.
    void readsTextFromATextEditor_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("lines alone") << QByteArray();
        QTest::newRow("empty lines first") << QByteArray("\n\n");
        QTest::newRow("a whole map file") << QByteArray("\"VL Scenar 1.1\"\n");
        QTest::newRow("an old map file") << QByteArray("\r\n\"VL Scenar\"\r\n");
    }
    void readsTextFromATextEditor()
    {
        QFETCH(QByteArray, prefix);
        const LevelStore store = fourLevels();
        QByteArray text = MapFile::serializeLevels(store, 2, 2);
        text.replace("\r\n", "\n");
        text.replace("LDM", "ldm");
        LevelStore read;
        const MapFile::LoadResult result = MapFile::readLevels(read, prefix + text);
        QVERIFY(result.accepted());
        QCOMPARE(read.levelCount(), 2);
        QCOMPARE(MapFile::serialize(read), bytesOfLevels(store, 2, 2));
    }

    // A text that is not levels is refused with the reader's message, and nothing changes.
    void refusesWhatIsNotLevels_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("empty lines") << QByteArray("\r\n\n\r");
        QTest::newRow("prose") << QByteArray("Bonjour,\nvoici le niveau.\nLVL  0\n");
        QTest::newRow("rows without a level") << QByteArray("LDM A mmmm\r\nRNL\r\n");
        QTest::newRow("the first line alone") << QByteArray("\"VL Scenar 1.1\"\r\n");
        QTest::newRow("no LVL index that works") << QByteArray("LVL -1\r\nTYP 1\r\nLVL 1000\r\n");
        QTest::newRow("a space before the key") << QByteArray(" LVL  0\r\nTYP  1\r\n");
    }
    void refusesWhatIsNotLevels()
    {
        QFETCH(QByteArray, text);
        LevelStore read = fourLevels();
        const QByteArray before = MapFile::serialize(read);
        const MapFile::LoadResult result = MapFile::readLevels(read, text);
        QCOMPARE(result.status, MapFile::LoadResult::NotAMap);
        QCOMPARE(result.error, QString::fromUtf8(MapFile::kNotAMapMessage));
        QCOMPARE(MapFile::serialize(read), before);
    }

    // Lines the store cannot take are skipped and counted, as in a file; blocks beyond the
    // 1000th cannot be held and are counted apart, so that a paste can say how many there were.
    void countsWhatItCannotTake()
    {
        // A row holding a control byte (here end-of-file) is no row a cell could take.
        QByteArray text = "LVL  7\r\nTYP  300\r\nLDM Z mmm\r\nLDM B  e\r\nLDM C m\x1am\r\n"
                          "LVL -1\r\nTYP 1\r\n";
        for (int k = 0; k < kLevelCapacity + 2; ++k)
            text += "LVL  0\r\nTYP  1\r\n";
        LevelStore read;
        const MapFile::LoadResult result = MapFile::readLevels(read, text);
        QVERIFY(result.accepted());
        QCOMPARE(result.ignoredLines, 5); // TYP 300, rows Z and C, the LVL -1 line and its TYP
        QCOMPARE(read.levelCount(), kLevelCapacity);
        QCOMPARE(result.droppedLevels, 3);
        QCOMPARE(read.cell(0, 1, 1), 'e');
        QCOMPARE(read.mapRow(0, 2), QByteArrayView(LevelStore::blankRow(2)));
        QCOMPARE(read.levelDecor(0), quint8(0));
        QCOMPARE(read.levelDecor(1), quint8(1));
    }
};

QTEST_GUILESS_MAIN(TestLevelsText)
#include "tst_levelstext.moc"
