/*
 * Checks how a document is written to a map file and read back: the exact bytes, the accent
 * conversion, which first lines and damaged lines are accepted, and what remains of the document
 * when a read or a save fails. Bytes reach the loader from memory, from a file on disk or from a
 * Source, a function that hands them out in parts; StepLog plays the caller and records the steps
 * the loader ran. Many of the tests then compare MapFile::serialize of two stores, which covers
 * only what the file format keeps.
 */
#include "document/fileops.h"
#include "document/levelstore.h"
#include "document/mapfile.h"

#include "filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Vortalis;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::writeBytes;

namespace {

// The writer puts this line first; with its line end it is 17 bytes long. The reader takes an
// earlier form as well, tested below.
const QByteArray kMagic = "\"VL Scenar 1.1\"\r\n";

// Builds the block the writer gives for an untouched level: index, decor 0, the 24 rows lettered A
// to X, then RNL and an empty line. Without a scenario flag there is no RNS line.
QByteArray blankBlock(int index)
{
    QByteArray b = "LVL  " + QByteArray::number(index) + "\r\nTYP  0\r\n";
    for (int row = 0; row < kRowCount; ++row)
        b += "LDM " + QByteArray(1, char('A' + row)) + ' ' + LevelStore::blankRow(row) + "\r\n";
    return b + "RNL\r\n\r\n";
}

// What the caller's steps saw during one reading.
struct StepLog
{
    int clears = 0;
    int levels = 0;
    QList<int> scenarios;
    MapFile::LoadSteps steps(LevelStore &store)
    {
        // The lambdas hold a pointer to this log and a reference to the store, so both have to
        // outlive the load. The first one empties the store, so that a level the new file does not
        // contain keeps nothing of the old document.
        return {[this, &store] {
                    ++clears;
                    store.blankAll();
                    store.setLevelCount(0);
                },
                [this] { ++levels; },
                [this](int level) {
                    scenarios.append(level);
                }};
    }
};

// Hands `bytes` in parts of at most `part` bytes, then fails with `error` once `failAt` bytes
// were handed, when failAt is not negative.
MapFile::Source partsOf(const QByteArray &bytes, qint64 part, qint64 failAt = -1,
                        const QString &error = QString())
{
    // The position lives behind a shared pointer: the lambda's own captures are const, and copies
    // of it must go on from the same place.
    auto position = std::make_shared<qint64>(0);
    return [=](char *buffer, qint64 capacity, QString *reason) -> qint64 {
        // With failAt 20 and parts of 100, the first call hands 20 bytes and the second one fails;
        // with failAt 0 the first call already fails.
        if (failAt >= 0 && *position >= failAt) {
            *reason = error;
            return -1;
        }
        // Once all the bytes are handed, n is 0, which tells the reader that the data has ended.
        qint64 n = std::min({capacity, part, bytes.size() - *position});
        if (failAt >= 0)
            n = std::min(n, failAt - *position);
        std::memcpy(buffer, bytes.constData() + *position, size_t(n));
        *position += n;
        return n;
    };
}

// A document with scenarios, odd rows and every kind of line end, to read in parts.
QByteArray mixedEndsMap()
{
    LevelStore store;
    store.setLevelCount(6);
    // Level 5 gets 35 characters, cut to 32, and level 0 an empty text, which makes a row of
    // spaces. Levels 0, 2 and 4 carry 40 scenario lines with 0 to 39 accented characters, so line
    // ends fall at many different offsets.
    for (int level = 0; level < 6; ++level) {
        store.setLevelDecor(level, level);
        store.setMapRow(level, level, QByteArray(level * 7, char('a' + level)));
        if (level % 2 == 0) {
            store.setLevelScenar(level, 1);
            for (int line = 0; line < 40; ++line)
                store.setScenarLine(level, line, " 3,\"" + QByteArray(line, '\xe9') + '"');
        }
    }
    QByteArray bytes = MapFile::serialize(store);
    // Every third line end a lone CR, every fifth a lone LF.
    QByteArray mixed;
    int line = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            ++line;
            // Line ends 1 to 6 become CR LF, CR LF, CR, CR LF, LF, CR. The 15th, which both rules
            // match, becomes a CR.
            mixed += line % 3 == 0 ? "\r" : line % 5 == 0 ? "\n" : "\r\n";
            // Steps over the LF of the pair; otherwise it would follow the lone CR and make a pair
            // again.
            ++i;
        } else {
            mixed += bytes[i];
        }
    }
    return mixed + "LDS after the last level\r"; // ends on a CR with nothing after it
}

} // namespace

// The slots share no fields. What a test changes outside its own stores, such as the file-size
// limit or a folder's permissions, it has to put back before its next check, because a failed
// QVERIFY or QCOMPARE returns at once.
class TestMapFile : public QObject
{
    Q_OBJECT
private slots:
    void writesTheBlankDocumentExactly();
    void richDocumentRoundTrip();
    void convertOem_data();
    void convertOem();
    void charactersOutsideTheTableComeBackThroughTheOemColumn();
    void acceptsTheEarlierMagicLine();
    void convertsTheGoldenFile();
    void rejectsFirstLine_data();
    void rejectsFirstLine();
    void readsMalformedInput_data();
    void readsMalformedInput();
    void splitsLinesWhereverTheyEnd();
    void unreadableFileIsReported();
    void readsInPartsOfAnySize_data();
    void readsInPartsOfAnySize();
    void readErrorMidFileKeepsTheDocument();
    void levelsReadTogetherChangeApart();
    void endlessFirstLineIsRefusedEarly();
    void savesALargeDocumentInParts();
    void failedSaveKeepsThePreviousFile();
    void saveIntoReadOnlyFolderFails();
    void cellsHoldNoControlByte();
};

void TestMapFile::writesTheBlankDocumentExactly()
{
    LevelStore store;
    store.setLevelCount(0);
    // A count of 0 leaves the magic line alone, with no block for the blank levels the store still
    // holds.
    QCOMPARE(MapFile::serialize(store), kMagic);

    store.setLevelCount(1);
    const QByteArray bytes = MapFile::serialize(store);
    QCOMPARE(bytes, kMagic + blankBlock(0));
    // One for the magic line and 28 for the block: LVL, TYP, 24 rows, RNL and the empty line.
    QCOMPARE(bytes.count("\r\n"), 29);

    // Count 0 reads back as count 0 with no level listed.
    LevelStore back;
    StepLog log;
    // A file without a level is accepted and the clearing step still runs, so opening one empties
    // the document shown before.
    QVERIFY(MapFile::LoadMapFromBytes(back, kMagic, log.steps(back)).accepted());
    QCOMPARE(back.NbLevel(), QByteArray("0"));
    QCOMPARE(log.levels, 0);
    QCOMPARE(log.clears, 1);
}

void TestMapFile::richDocumentRoundTrip()
{
    LevelStore store;
    store.setLevelCount(4);
    // Level 0: every code of the vocabulary and odd bytes, decor 9, a scenario with gaps.
    store.setMapRow(0, 3, "m vteETcpk-1234Gbfgmxyz\x01\xff\xe9");
    // An empty text is not the same as a blank row: it gives 32 spaces, and the file must bring
    // those back.
    store.setMapRow(0, 23, "");
    store.setLevelDecor(0, 9);
    store.setLevelScenar(0, 1);
    store.setScenarLine(0, 0,
                        " 4,\"\xe4\xf6\xfc\xdf\xc4\xd6\xdc\xc7\xe9\xe2\xe0\xe5\xe7\xea\xeb\xe8\"");
    store.setScenarLine(0, 2, "-1,\"\"");
    store.setScenarLine(0, 7,
                        " 12,"
                        "\"\xef\xee\xc5\xc9\xf4\xfb\xf9\xb6\xe6\xc6\xa2\xa3\xaa\xba\xbd\xbc\xd8\xb1"
                        "\xf7\xb2\xa7\xa5\"");
    // Level 1: flag set and no line; decor byte beyond the list.
    store.setLevelScenar(1, 1);
    store.setLevelDecor(1, 200);
    // Level 2: lines but no flag.
    store.setScenarLine(2, 0, " 0,\"hidden\"");
    store.setLevelDecor(2, 2);
    // Level 3 stays blank; level 5 lies beyond the count.
    store.setMapRow(5, 4, "mmmm");
    store.setLevelScenar(5, 1);

    QTemporaryDir dir;
    const QString path = dir.filePath("rich.map");
    QString error;
    QVERIFY2(MapFile::Enregistre(store, path, &error), qPrintable(error));
    const QByteArray written = readBytes(path);
    // The flag alone makes the writer put an RNS line, even with no scenario line to go with it.
    QVERIFY(written.contains("LVL  1\r\nTYP  200\r\nRNS\r\nLDM A "));
    // Without the flag, both RNS and the text stay out of the file, so level 2 comes back with no
    // lines.
    QVERIFY(written.contains("LVL  2\r\nTYP  2\r\nLDM A "));
    QVERIFY(!written.contains("hidden"));
    // The count of 4 covers levels 0 to 3, so level 5 is not written although it was filled.
    QVERIFY(!written.contains("LVL  4"));
    QVERIFY(written.endsWith("RNL\r\n\r\n"));

    LevelStore back;
    back.setMapRow(7, 0, "stale");
    StepLog log;
    const auto result = MapFile::LoadMap(back, path, log.steps(back));
    QVERIFY(result.accepted());
    QCOMPARE(result.ignoredLines, 0);
    QCOMPARE(back.NbLevel(), QByteArray("4"));
    QCOMPARE(log.levels, 4);
    // The scenario step runs for level 1 too, whose flag is set without a line, but not for level
    // 2, whose lines were never written.
    QCOMPARE(log.scenarios, QList<int>({0, 1}));
    for (int level = 0; level < 4; ++level) {
        for (int row = 0; row < kRowCount; ++row)
            QCOMPARE(back.mapRow(level, row), store.mapRow(level, row));
        QCOMPARE(back.levelDecor(level), store.levelDecor(level));
        QCOMPARE(back.levelScenar(level), store.levelScenar(level));
    }
    QCOMPARE(back.mapRow(0, 23), QByteArrayView(QByteArray(32, ' ')));
    // Non-empty lines come back in order, numbered without gaps; the accented ones intact.
    QCOMPARE(back.scenarLineExtent(0), 3);
    QCOMPARE(back.scenarLine(0, 0), store.scenarLine(0, 0));
    QCOMPARE(back.scenarLine(0, 1), store.scenarLine(0, 2));
    QCOMPARE(back.scenarLine(0, 2), store.scenarLine(0, 7));
    QCOMPARE(back.scenarLineExtent(1), 0);
    QCOMPARE(back.scenarLineExtent(2), 0);
    QCOMPARE(back.mapRow(7, 0), LevelStore::blankRow(0)); // cleared before reading
    QCOMPARE(back.levelScenar(5), quint8(0));

    // The gaps between scenario lines were closed by the first writing, so a second one has
    // nothing left to change.
    QCOMPARE(MapFile::serialize(back), written);
}

void TestMapFile::convertOem_data()
{
    QTest::addColumn<int>("windows");
    QTest::addColumn<int>("oem");
    // Each pair is the Windows code, then the OEM code: ä is 228 in the first and 132 in the
    // second. 182 and 167 become 20 and 21, which lie below the space, so a converted text can
    // hold control bytes.
    const int pairs[38][2]
            = {{228, 132}, {246, 148}, {252, 129}, {223, 225}, {196, 142}, {214, 153}, {220, 154},
               {199, 128}, {233, 130}, {226, 131}, {224, 133}, {229, 134}, {231, 135}, {234, 136},
               {235, 137}, {232, 138}, {239, 139}, {238, 140}, {197, 143}, {201, 144}, {244, 147},
               {251, 150}, {249, 151}, {182, 20},  {230, 145}, {198, 146}, {162, 155}, {163, 156},
               {170, 166}, {186, 167}, {189, 171}, {188, 172}, {216, 237}, {177, 241}, {247, 246},
               {178, 253}, {167, 21},  {165, 157}};
    // The rows are named after both codes, such as 228-132, so a failure shows its pair.
    for (const auto &p : pairs)
        QTest::addRow("%d-%d", p[0], p[1]) << p[0] << p[1];
}

void TestMapFile::convertOem()
{
    QFETCH(int, windows);
    QFETCH(int, oem);
    const QByteArray w(1, char(windows));
    const QByteArray o(1, char(oem));
    QCOMPARE(MapFile::ConvertOem(w, 0), o);
    QCOMPARE(MapFile::ConvertOem(o, 1), w);
    QCOMPARE(MapFile::ConvertOem(o, 7), w); // any direction but 0 reads
    // Text around it is copied, each character translated once.
    QCOMPARE(MapFile::ConvertOem("a" + w + "\x80z", 0),
             "a" + o + MapFile::ConvertOem("\x80", 0) + "z");
}

void TestMapFile::charactersOutsideTheTableComeBackThroughTheOemColumn()
{
    // The two codes in both columns are translated once: º goes to 167, not on to 21.
    QCOMPARE(MapFile::ConvertOem("\xba\xa7", 0), QByteArray("\xa7\x15"));
    // 0x94 (148) becomes 246 and the 246 beside it becomes 247. Translating a result again would
    // turn both into 247.
    QCOMPARE(MapFile::ConvertOem("\x94\xf6", 1), QByteArray("\xf6\xf7"));
    QCOMPARE(MapFile::ConvertOem("plain 123", 0), QByteArray("plain 123"));

    LevelStore store;
    store.setLevelCount(1);
    store.setLevelScenar(0, 1);
    // 0x9c and 0x80 are not in the Windows column, so the writer leaves them as 156 and 128. The
    // reader finds both in the OEM column and makes 163 and 199 of them, so this text does not
    // survive the round trip.
    store.setScenarLine(0, 0, " 0,\"\x9c\x80\""); // œ and €
    LevelStore back;
    QVERIFY(MapFile::LoadMapFromBytes(back, MapFile::serialize(store), {}).accepted());
    QCOMPARE(back.scenarLine(0, 0), QByteArray(" 0,\"\xa3\xc7\"")); // £ and Ç
}

void TestMapFile::acceptsTheEarlierMagicLine()
{
    LevelStore store;
    // No steps are passed. The loader accepts that, and it is enough for a store that starts
    // blank.
    const auto result = MapFile::LoadMapFromBytes(
            store, "\"VL Scenar\"\r\n" + blankBlock(0) + blankBlock(1), {});
    QVERIFY(result.accepted());
    QCOMPARE(store.levelCount(), 2);
    // Written back in the current form.
    QCOMPARE(MapFile::serialize(store), kMagic + blankBlock(0) + blankBlock(1));
}

void TestMapFile::convertsTheGoldenFile()
{
    // An old-form file (earlier magic line, lower-case keys, CR and LF line ends, a short and
    // a long row, code page 437 accents) and the bytes the editor saves for it.
    const QString data = QStringLiteral(VORTALIS_TEST_DATA);
    LevelStore store;
    const auto result = MapFile::LoadMap(store, data + "/oldform.map", {});
    QVERIFY(result.accepted());
    QCOMPARE(result.ignoredLines, 0);
    // Both accents must arrive as Windows codes, é as 0xe9 and ö as 0xf6, whatever codes the file
    // holds.
    QCOMPARE(store.scenarLine(0, 0), QByteArray(" 4,\"\xe9t\xe9 \xf6\""));
    QCOMPARE(MapFile::serialize(store), readBytes(data + "/oldform-converted.map"));
}

void TestMapFile::rejectsFirstLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A valid block follows each of the altered first lines, so a refusal can only come from the
    // first line itself.
    const QByteArray body = "\r\n" + blankBlock(0);
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("empty first line") << ("\r\n" + kMagic);
    QTest::newRow("letter case") << ("\"vl scenar 1.1\"" + body);
    QTest::newRow("spacing") << ("\"VL Scenar  1.1\"" + body);
    QTest::newRow("trailing space") << ("\"VL Scenar 1.1\" " + body);
    QTest::newRow("no quotes") << ("VL Scenar 1.1" + body);
    QTest::newRow("single quotes") << ("'VL Scenar'" + body);
    QTest::newRow("later version") << ("\"VL Scenar 1.2\"" + body);
    QTest::newRow("level first") << blankBlock(0);
    // The first line alone, or with empty lines, is an empty map; lines after it that give no
    // level are no map, and are said to be so rather than read as 0 levels.
    QTest::newRow("random bytes after the first line")
            << (kMagic + QByteArray("\x8f\x03zq\xe1\r\n\x7f\x01\x02 ?!\r\n"));
    QTest::newRow("keys unknown after the first line") << (kMagic + "ABC 1\r\nXYZ\r\n");
    // 5000 lies beyond the last index, 999, so its block is skipped and no level is left to read.
    QTest::newRow("a level index no map has") << (kMagic + "LVL 5000\r\nTYP 2\r\n");
}

void TestMapFile::rejectsFirstLine()
{
    QFETCH(QByteArray, bytes);
    LevelStore store;
    store.setLevelCount(2);
    store.setMapRow(1, 1, "keep");
    StepLog log;
    const auto result = MapFile::LoadMapFromBytes(store, bytes, log.steps(store));
    QCOMPARE(result.status, MapFile::LoadResult::NotAMap);
    // Both refusals share the status NotAMap, and the message tells them apart: a wrong first
    // line, or a good one followed by lines that give no level.
    QCOMPARE(result.error,
             QString::fromUtf8(bytes.startsWith(kMagic) ? MapFile::kNoLevelsMessage
                                                        : MapFile::kNotAMapMessage));
    // The clearing step must not have run: a refused file is recognised before the document is
    // touched, so the old count and row are still there.
    QCOMPARE(log.clears, 0);
    QCOMPARE(log.levels, 0);
    QCOMPARE(store.NbLevel(), QByteArray("2"));
    QCOMPARE(store.mapRow(1, 1).first(4), QByteArrayView("keep"));
}

void TestMapFile::readsMalformedInput_data()
{
    // Body after the magic line; expected count, level steps, ignored lines, and a probe:
    // "level:what" reads back one value of the store, compared with "expected".
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("ignored");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QByteArray>("expected");

    // The count is the highest level index plus one, so LVL 3 alone gives 4.
    QTest::newRow("keys without case") << QByteArray("lvl  3\r\ntyp 5\r\nldm B xyz\r\n") << 4 << 0
                                       << "3:decor" << QByteArray("5");
    // An LVL line with no number in it stands for level 0 and is not counted as ignored.
    QTest::newRow("LVL with letters") << QByteArray("LVLX\r\nLDM C abc\r\n") << 1 << 0 << "0:row2"
                                      << QByteArray("abc").leftJustified(32);
    QTest::newRow("short row filled") << QByteArray("LVL 0\r\nLDM A m\r\n") << 1 << 0 << "0:row0"
                                      << QByteArray("m").leftJustified(32);
    QTest::newRow("long row cut") << QByteArray("LVL 0\r\nLDM A " + QByteArray(40, 'e') + "\r\n")
                                  << 1 << 0 << "0:row0" << QByteArray(32, 'e');
    QTest::newRow("LDM without cells")
            << QByteArray("LVL 0\r\nLDM A\r\n") << 1 << 0 << "0:row0" << QByteArray(32, ' ');
    // Neither line has a row letter, so both are ignored and row A stays blank. The row before
    // this one shows that a letter without cells is enough, and gives 32 spaces.
    QTest::newRow("LDM too short") << QByteArray("LVL 0\r\nLDM\r\nLDM \r\n") << 1 << 2 << "0:row0"
                                   << LevelStore::blankRow(0);
    // The 24 rows are A to X, so Y is the first letter beyond them; the @ tested below is the
    // character just before A. Row letters are matched with their case, although keys are not.
    QTest::newRow("row letter Y") << QByteArray("LVL 0\r\nLDM Y eee\r\n") << 1 << 1 << "0:row0"
                                  << LevelStore::blankRow(0);
    QTest::newRow("row letter lower case") << QByteArray("LVL 0\r\nLDM a eee\r\n") << 1 << 1
                                           << "0:row0" << LevelStore::blankRow(0);
    QTest::newRow("row letter @") << QByteArray("LVL 0\r\nLDM @ eee\r\n") << 1 << 1 << "0:row0"
                                  << LevelStore::blankRow(0);
    QTest::newRow("TYP 200 kept") << QByteArray("LVL 0\r\nTYP  200\r\n") << 1 << 0 << "0:decor"
                                  << QByteArray("200");
    // A decor has to be a whole number from 0 to 255. The values from here to the row of 400
    // digits break that rule, so each is ignored and the 3 read before it stays.
    QTest::newRow("TYP 256") << QByteArray("LVL 0\r\nTYP 3\r\nTYP 256\r\n") << 1 << 1 << "0:decor"
                             << QByteArray("3");
    QTest::newRow("TYP negative") << QByteArray("LVL 0\r\nTYP 3\r\nTYP -1\r\n") << 1 << 1
                                  << "0:decor" << QByteArray("3");
    QTest::newRow("TYP fraction") << QByteArray("LVL 0\r\nTYP 3\r\nTYP 2.5\r\n") << 1 << 1
                                  << "0:decor" << QByteArray("3");
    QTest::newRow("TYP huge") << QByteArray("LVL 0\r\nTYP 3\r\nTYP " + QByteArray(400, '9')
                                            + "\r\n")
                              << 1 << 1 << "0:decor" << QByteArray("3");
    // Lines before the first LVL belong to level 0, and they are enough to make the count 1.
    QTest::newRow("TYP before LVL")
            << QByteArray("TYP 4\r\n") << 1 << 0 << "0:decor" << QByteArray("4");
    // Three lines count as ignored: the bad LVL, its TYP and its LDM. RNL and the empty line do
    // not, and the next valid LVL ends the skipping. Level 0 keeps decor 0, so the skipped TYP is
    // not credited to the level before it.
    QTest::newRow("negative LVL skips its block")
            << QByteArray("LVL 0\r\nLVL -1\r\nTYP 4\r\nLDM A e\r\nRNL\r\n\r\nLVL 1\r\nTYP 6\r\n")
            << 2 << 3 << "0:decor" << QByteArray("0");
    QTest::newRow("LVL 1000 skipped") << QByteArray("LVL 1000\r\nTYP 4\r\nLVL 0\r\n") << 1 << 2
                                      << "0:decor" << QByteArray("0");
    // Level 999 alone makes the count 1000; the levels before it are simply blank.
    QTest::newRow("LVL 999 accepted")
            << QByteArray("LVL 999\r\nTYP 4\r\n") << 1000 << 0 << "999:decor" << QByteArray("4");
    QTest::newRow("LVL fraction skipped") << QByteArray("LVL 1.5\r\nTYP 4\r\nLVL 2\r\nTYP 5\r\n")
                                          << 3 << 2 << "2:decor" << QByteArray("5");
    QTest::newRow("LVL out of order") << QByteArray("LVL 2\r\nTYP 2\r\nLVL 0\r\nTYP 1\r\n") << 3
                                      << 0 << "0:decor" << QByteArray("1");
    QTest::newRow("RNS before LVL")
            << QByteArray("RNS\r\nLDS  1,\"a\"\r\n") << 1 << 0 << "0:lines" << QByteArray("1");
    // The text starts right after LDS and one space, so a second space is part of it. A bare LDS
    // gives an empty text and is not counted as ignored.
    QTest::newRow("LDS from the 5th character")
            << QByteArray("LVL 0\r\nRNS\r\nLDS  4,\"abc\"\r\nLDS\r\nLDS -1,\"\"\r\n") << 1 << 0
            << "0:line0" << QByteArray(" 4,\"abc\"");
    QTest::newRow("LDS counter restarts per LVL")
            << QByteArray("LVL 0\r\nLDS  1,\"a\"\r\nLVL 1\r\nLDS  2,\"b\"\r\n") << 2 << 0
            << "1:line0" << QByteArray(" 2,\"b\"");
    QTest::newRow("level read twice")
            << QByteArray("LVL 0\r\nLDS a\r\nLDS  bb\r\nLVL 0\r\nLDS  c\r\n") << 1 << 0 << "0:line0"
            << QByteArray(" c");
    QTest::newRow("level read twice keeps later lines")
            << QByteArray("LVL 0\r\nLDS a\r\nLDS  bb\r\nLVL 0\r\nLDS  c\r\n") << 1 << 0 << "0:line1"
            << QByteArray(" bb");
    QTest::newRow("LDS after RNS") << QByteArray("LVL 0\r\nLDS  a\r\nRNS\r\nLDS  b\r\n") << 1 << 0
                                   << "0:line1" << QByteArray(" b");
    QByteArray many = "LVL 0\r\nRNS\r\n";
    for (int i = 0; i < 1003; ++i)
        many += "LDS  1,\"" + QByteArray::number(i) + "\"\r\n";
    QTest::newRow("LDS beyond 1000 dropped") << many << 1 << 3 << "0:lines" << QByteArray("1000");
    QTest::newRow("unknown keys silent")
            << QByteArray("LVL 0\r\nFOO\r\nRN\r\nX\r\nRNL trailing\r\n\r\nLDX A e\r\n") << 1 << 0
            << "0:decor" << QByteArray("0");
    // Only LVL -1 and TYP 3 are counted. FOO and LDN are unknown keys, which stay uncounted inside
    // a skipped block as well.
    QTest::newRow("unknown keys silent in a skipped block")
            << QByteArray("LVL -1\r\nFOO\r\nTYP 3\r\nLDN\r\nLVL 0\r\n") << 1 << 2 << "0:decor"
            << QByteArray("0");
    QTest::newRow("magic line alone") << QByteArray() << 0 << 0 << "0:decor" << QByteArray("0");
    QTest::newRow("CR alone ends lines") << QByteArray("LVL 1\rTYP 3\rLDM B ee\r") << 2 << 0
                                         << "1:row1" << QByteArray("ee").leftJustified(32);
    QTest::newRow("LF alone ends lines")
            << QByteArray("LVL 1\nTYP 3\nLDM B ee\n") << 2 << 0 << "1:decor" << QByteArray("3");
    QTest::newRow("last line without end")
            << QByteArray("LVL 0\r\nTYP 7") << 1 << 0 << "0:decor" << QByteArray("7");
    // A cell cannot hold a control byte: the row is skipped, the level keeps its blank row.
    QTest::newRow("NUL byte in a row") << QByteArray("LVL 0\r\nLDM A a\0b\r\n", 17) << 1 << 1
                                       << "0:row0" << LevelStore::blankRow(0);
    QTest::newRow("end-of-file byte in a row") << QByteArray("LVL 0\r\nLDM B a\x1a\r\n") << 1 << 1
                                               << "0:row1" << LevelStore::blankRow(1);
    // The row is cut to 32 cells before its bytes are checked, so a control byte behind them does
    // not matter.
    QTest::newRow("DEL byte past the 32nd cell is cut, not refused")
            << QByteArray("LVL 0\r\nLDM B ") + QByteArray(32, 'm') + "\x7f\r\n"
            << 1 << 0 << "0:row1" << QByteArray(32, 'm');
}

void TestMapFile::readsMalformedInput()
{
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(int, ignored);
    QFETCH(QString, probe);
    QFETCH(QByteArray, expected);

    const QByteArray bytes = kMagic + body;
    LevelStore store;
    StepLog log;
    const auto result = MapFile::LoadMapFromBytes(store, bytes, log.steps(store));
    QVERIFY(result.accepted());
    QCOMPARE(store.levelCount(), count);
    // The level step runs once for each level below the count, also for those the file does not
    // name: LVL 999 alone gives 1000 calls.
    QCOMPARE(log.levels, count);
    QCOMPARE(result.ignoredLines, ignored);

    const int level = probe.section(':', 0, 0).toInt();
    const QString what = probe.section(':', 1);
    QByteArray actual;
    if (what == "decor")
        actual = QByteArray::number(store.levelDecor(level));
    else if (what == "lines")
        actual = QByteArray::number(store.scenarLineExtent(level));
    else if (what.startsWith("row"))
        actual = store.mapRow(level, what.mid(3).toInt()).toByteArray();
    else if (what.startsWith("line"))
        actual = store.scenarLine(level, what.mid(4).toInt());
    QCOMPARE(actual, expected);

    // Whatever was accepted is written and read back to the same bytes.
    const QByteArray once = MapFile::serialize(store);
    LevelStore again;
    QVERIFY(MapFile::LoadMapFromBytes(again, once, {}).accepted());
    QCOMPARE(MapFile::serialize(again), once);
}

void TestMapFile::splitsLinesWhereverTheyEnd()
{
    // Scenario lines of every length up to 150 with the three line ends in turn, so that ends
    // fall at every position of the reader's blocks, CR LF pairs split across them included.
    const QByteArrayList ends = {"\r\n", "\r", "\n"};
    QByteArray bytes = kMagic + "LVL 0\r\nRNS\r\n";
    std::vector<QByteArray> expected;
    for (int i = 0; i < 999; ++i) {
        // Lengths run from 0 to 150. A text of length 0 still takes up a line number, so the
        // expected list gets an empty entry for it.
        QByteArray text(i % 151, char('a' + i % 26));
        if (!text.isEmpty())
            text[0] = '"';
        // Adding i / 151 shifts the choice at each new round of lengths, and a length meets all
        // three ends: length 1 gets CR at i = 1, CR LF at i = 152 and LF at i = 303.
        bytes += "LDS " + text + ends.at((i / 151 + i) % 3);
        expected.push_back(text);
    }
    bytes += "LDS last"; // no line end at all
    expected.push_back("last");
    LevelStore store;
    QVERIFY(MapFile::LoadMapFromBytes(store, bytes, {}).accepted());
    // The 999 lines of the loop and the one without an end make exactly 1000, the most a level can
    // hold.
    QCOMPARE(store.scenarLineExtent(0), 1000);
    for (int line = 0; line < 1000; ++line)
        QCOMPARE(store.scenarLine(0, line), expected[size_t(line)]);
}

void TestMapFile::unreadableFileIsReported()
{
    QTemporaryDir dir;
    LevelStore store;
    store.setLevelCount(3);
    StepLog log;
    // A FIFO without a writer would keep a blocking open waiting; a device would be read for
    // ever. Both are refused at once.
    const QString fifo = dir.filePath("fifo.map");
    QVERIFY(mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
    // A missing file, a folder and a FIFO must all give the same status with some message; the
    // wording is checked for the FIFO only.
    for (const QString &path : {dir.filePath("missing.map"), dir.path(), fifo}) {
        const auto result = MapFile::LoadMap(store, path, log.steps(store));
        QCOMPARE(result.status, MapFile::LoadResult::Unreadable);
        QVERIFY(!result.error.isEmpty());
        if (path == fifo)
            QVERIFY2(result.error.contains("pas un fichier ordinaire"), qPrintable(result.error));
    }
    QCOMPARE(log.clears, 0);
    QCOMPARE(store.levelCount(), 3);
}

void TestMapFile::readsInPartsOfAnySize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("part");
    const QByteArray mixed = mixedEndsMap();
    // Parts of 1 byte split every CR LF pair, while 1 << 20 is more than the whole document, which
    // can then arrive in one go.
    for (const qint64 part : {1, 2, 3, 7, 64, 1000, 1 << 20})
        QTest::addRow("mixed ends, parts of %lld", part) << mixed << part;
    // A line longer than the reader's buffer, and a first line that ends on a part's edge.
    QTest::newRow("line of 3 MB") << QByteArray(kMagic + "LVL 0\r\nRNS\r\nLDS "
                                                + QByteArray(3 << 20, 'x') + "\r\nLDS  y\r\n")
                                  << qint64(256 * 1024);
    // The line has 11 characters and the CR is the 12th, so the part ends on the CR and the reader
    // has to ask again before it can know that no LF follows.
    QTest::newRow("magic line alone, CR on the edge")
            << QByteArray("\"VL Scenar\"\r") << qint64(12);
}

void TestMapFile::readsInPartsOfAnySize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, part);
    // The same bytes read from memory give the expected result. Only the way they are cut differs,
    // so the steps, the counts and the written form must all agree.
    LevelStore whole;
    StepLog wholeLog;
    const auto expected = MapFile::LoadMapFromBytes(whole, bytes, wholeLog.steps(whole));
    QVERIFY(expected.accepted());

    LevelStore store;
    StepLog log;
    const auto result = MapFile::LoadMapFromSource(store, partsOf(bytes, part), log.steps(store));
    QVERIFY(result.accepted());
    QCOMPARE(result.ignoredLines, expected.ignoredLines);
    QCOMPARE(log.levels, wholeLog.levels);
    QCOMPARE(log.scenarios, wholeLog.scenarios);
    QCOMPARE(store.levelCount(), whole.levelCount());
    QVERIFY(MapFile::serialize(store) == MapFile::serialize(whole));
}

void TestMapFile::readErrorMidFileKeepsTheDocument()
{
    // The document shown before stays whole, whatever was read of the failing file.
    LevelStore store;
    store.setLevelCount(2);
    store.setMapRow(1, 1, "keep");
    store.setLevelScenar(1, 1);
    store.setScenarLine(1, 0, " 1,\"kept\"");
    store.Fichier = QStringLiteral("old");
    const QByteArray before = MapFile::serialize(store);

    const QByteArray bytes = mixedEndsMap();
    const QString reason = QStringLiteral("erreur d'entr\u00e9e/sortie");
    // The read fails before the first byte, then three bytes after the 17-byte magic line, then
    // halfway, then with a single byte left. Even in the last case nothing of the new file may
    // reach the store.
    for (const qint64 failAt : {qint64(0), qint64(20), bytes.size() / 2, bytes.size() - 1}) {
        StepLog log;
        const auto result = MapFile::LoadMapFromSource(store, partsOf(bytes, 100, failAt, reason),
                                                       log.steps(store));
        QCOMPARE(result.status, MapFile::LoadResult::Unreadable);
        QCOMPARE(result.error, reason);
        QCOMPARE(result.ignoredLines, 0);
        QCOMPARE(log.clears, 0);
        QCOMPARE(log.levels, 0);
        QVERIFY(MapFile::serialize(store) == before);
        QCOMPARE(store.Fichier, QStringLiteral("old"));
    }
}

// The levels of a read map share their text buffers; changing, copying or replacing one must
// never show through another, nor in a copy of the document, even once the store that read
// them has read another map. A hint far below the real size makes the texts span many buffers.
void TestMapFile::levelsReadTogetherChangeApart()
{
    const QByteArray bytes = mixedEndsMap();
    LevelStore whole;
    QVERIFY(MapFile::LoadMapFromBytes(whole, bytes, {}).accepted());

    LevelStore store;
    // The last argument is the size hint: 10 bytes for a document of several thousand.
    QVERIFY(MapFile::LoadMapFromSource(store, partsOf(bytes, 100), {}, 10).accepted());
    QVERIFY(MapFile::serialize(store) == MapFile::serialize(whole));
    // These two texts serve as references: the changes below touch other lines of level 0 and a
    // copy of level 4, so neither may move.
    const QByteArray line0 = store.scenarLine(0, 39);
    const QByteArray line4 = store.scenarLine(4, 0);

    // The copy is taken while the texts are still shared, so each change to the store from here on
    // also tests that the copy is left alone.
    LevelStore copy(store);
    QVERIFY(store.setScenarLine(2, 39, QByteArray("changed")));
    // reserveScenarLine returns room for 3 bytes that the caller has to fill. The line it replaces
    // is also held by the copy, so writing over the old text in place would show there.
    char *in = store.reserveScenarLine(2, 0, 3);
    QVERIFY(in);
    std::memcpy(in, "abc", 3);
    QVERIFY(store.setScenarLine(0, 5, QByteArray()));
    QVERIFY(store.CopyLevel(4, 3));
    QVERIFY(store.setScenarLine(3, 0, QByteArray("only in 3")));
    QCOMPARE(store.scenarLine(0, 5), QByteArray());
    QCOMPARE(store.scenarLine(0, 39), line0);
    QCOMPARE(store.scenarLine(4, 0), line4);
    QCOMPARE(store.scenarLine(2, 39), QByteArray("changed"));
    QCOMPARE(store.scenarLine(2, 0), QByteArray("abc"));
    QVERIFY(MapFile::serialize(copy) == MapFile::serialize(whole));

    // Replacing the document frees what only it held; the copy keeps its own.
    QVERIFY(MapFile::LoadMapFromBytes(store, kMagic + blankBlock(0), {}).accepted());
    // The load above was given no clearing step, so the other levels are emptied here.
    store.blankAll();
    QCOMPARE(store.scenarLineExtent(2), 0);
    QCOMPARE(copy.scenarLine(0, 39), line0);
    QVERIFY(MapFile::serialize(copy) == MapFile::serialize(whole));
}

void TestMapFile::endlessFirstLineIsRefusedEarly()
{
    // Like a device that never ends: the first line is no magic line long before its end.
    qint64 handed = 0;
    // Fills the whole buffer at each call and never gives a line end or an end of data, so only
    // the reader itself can stop the loop.
    const MapFile::Source endless = [&handed](char *buffer, qint64 capacity, QString *) {
        std::memset(buffer, 'A', size_t(capacity));
        handed += capacity;
        return capacity;
    };
    LevelStore store;
    const auto result = MapFile::LoadMapFromSource(store, endless, {});
    QCOMPARE(result.status, MapFile::LoadResult::NotAMap);
    // 2 << 20 is 2 MiB: the reader may take some data before it gives up, but it must not gather
    // the line without bound.
    QVERIFY(handed <= 2 << 20);
}

void TestMapFile::savesALargeDocumentInParts()
{
    // Some 2.7 MB, written in several parts: the same bytes as one serialization.
    LevelStore store;
    store.setLevelCount(kLevelCapacity);
    // A scenario line has 81 characters (4 + 76 + 1), or 87 bytes with its key and line end, so 20
    // of them make 1740 bytes. The 24 rows of 40 bytes add 960, and a thousand levels come to
    // about 2.7 MB.
    for (int level = 0; level < kLevelCapacity; ++level) {
        store.setLevelScenar(level, 1);
        for (int line = 0; line < 20; ++line)
            store.setScenarLine(level, line, " 7,\"" + QByteArray(76, char('a' + line)) + '"');
    }
    QTemporaryDir dir;
    QString error;
    QVERIFY2(MapFile::Enregistre(store, dir.filePath("large.map"), &error), qPrintable(error));
    const QByteArray written = readBytes(dir.filePath("large.map"));
    // Guards the premise of the test: if the document shrank, the save might no longer need
    // several parts.
    QVERIFY(written.size() > 2 * 1024 * 1024);
    QVERIFY(written == MapFile::serialize(store));
}

void TestMapFile::failedSaveKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.map");
    const QByteArray old = kMagic + blankBlock(0);
    QVERIFY(writeBytes(path, old));

    LevelStore store;
    store.setLevelCount(20); // some 20 KB, beyond the file-size limit below
    QString error;

    // A full disk, simulated by a file-size limit that holds for root too.
    struct rlimit saved;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // A write beyond the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write fails with an error that the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards.
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    const bool saved20 = MapFile::Enregistre(store, path, &error);
    // The limit and the handler are put back before the result is checked, since a failed QVERIFY
    // returns at once and would leave the limit on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved20);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(path), old);
    // Hidden files are listed too, so a temporary file left behind by the failed save would be
    // found.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"old.map"}));

    // An invalid name: a path below a file.
    error.clear();
    QVERIFY(!MapFile::Enregistre(store, path + "/inner.map", &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(path), old);

    // And a save that works replaces the whole content.
    QVERIFY(MapFile::Enregistre(store, path, &error));
    QCOMPARE(readBytes(path), MapFile::serialize(store));
}

void TestMapFile::saveIntoReadOnlyFolderFails()
{
    if (geteuid() == 0)
        QSKIP("root writes into read-only folders");
    QTemporaryDir dir;
    const QString path = dir.filePath("old.map");
    QVERIFY(writeBytes(path, kMagic));
    // Without write permission no file can be created in the folder or renamed into it. The old
    // file itself stays writable, so a save that wrote straight into it would succeed and be
    // caught here.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    LevelStore store;
    QString error;
    const bool ok = MapFile::Enregistre(store, path, &error);
    // The permission is given back before the checks, so that QTemporaryDir can delete the folder
    // whatever their outcome.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!ok);
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(path), kMagic);
}

// No door lets a byte into a cell that the file's line cannot hold, and should one get there
// all the same, the writer refuses the file rather than write one that reads back split.
void TestMapFile::cellsHoldNoControlByte()
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(2);
    const QByteArray before = MapFile::serialize(store);
    // The list takes both line-end bytes, NUL, the end-of-file byte, DEL and 0x1f, the last code
    // before the space. One such byte makes setMapRow refuse the whole row, which then keeps its
    // old cells.
    for (const char code : {'\n', '\r', '\0', '\x1a', '\x7f', '\x1f'}) {
        QVERIFY(!store.setCell(1, 3, 4, code));
        QVERIFY(!store.setMapRow(1, 3, QByteArray("mm") + code));
    }
    // 0xff is accepted, so the rule does not stop at plain ASCII. The space written next puts the
    // floor back, and the comparison with the blank document relies on that.
    QVERIFY(store.setCell(1, 3, 4, '\xff'));
    QVERIFY(store.setCell(1, 3, 4, ' '));
    QCOMPARE(MapFile::serialize(store), before);

    QTemporaryDir dir;
    const QString path = dir.filePath("pack.map");
    QVERIFY(writeBytes(path, kMagic));
    // putLevel takes this content although it holds a line feed, which makes the writer's own
    // check the one under test.
    LevelStore::LevelContent content = store.levelContent(1);
    // Index 1 * 32 + 4 = 36 is row 1, column 4, both counted from 0. The message counts level and
    // column from 1 and gives the row as a letter: level 2, row B, column 5.
    content.rows[1 * kColumnCount + 4] = '\n';
    QVERIFY(store.putLevel(1, std::move(content)));
    QString error;
    QVERIFY(!MapFile::Enregistre(store, path, &error));
    QCOMPARE(error,
             QStringLiteral("le niveau 2 a en rangée B, colonne 5 l'octet 10, qu'une ligne du "
                            "fichier ne peut pas tenir : rien n'est écrit"));
    QCOMPARE(readBytes(path), kMagic);
}

QTEST_GUILESS_MAIN(TestMapFile)
#include "tst_mapfile.moc"
