/*
 * Exercises a map file watch on real files in temporary folders, checking that it tells a change
 * made elsewhere from the editor's own save. Each test writes the file, sets the settle delay,
 * calls watch() and then puts a spy on changedOutside before altering the disk. Waiting runs the
 * event loop, through which the reports arrive, and the tests then count signals and in places ask
 * changedOnDisk().
 */
#include "filebytes.h"

#include "document/fileops.h"
#include "document/mapfilewatch.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Vortalis;
using Vortalis::Testing::writeBytes;

namespace {

constexpr int kSettle = 30;
// Long enough for the system to report a change and the watch to settle.
constexpr int kQuiet = 400;

} // namespace

class TestMapFileWatch : public QObject
{
    Q_OBJECT

private slots:
    void changes_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("changedOnDisk");
        QTest::newRow("written in place") << "inplace" << true << true;
        QTest::newRow("replaced by a rename") << "rename" << true << true;
        // The content does change here, yet nothing may be reported, because the test calls
        // watch() again right after saving.
        QTest::newRow("the editor's own save") << "own" << false << false;
        QTest::newRow("deleted") << "delete" << false << false;
        QTest::newRow("deleted, then written again") << "recreate" << true << true;
    }
    void changes()
    {
        QFETCH(QString, change);
        QFETCH(bool, outside);
        QFETCH(bool, changedOnDisk);
        QTemporaryDir temp;
        const QString path = temp.path() + QStringLiteral("/pack.map");
        QVERIFY(writeBytes(path, "before"));
        MapFileWatch watch;
        watch.setSettleDelay(kSettle);
        watch.watch(path);
        QSignalSpy spy(&watch, &MapFileWatch::changedOutside);

        if (change == QLatin1String("inplace")) {
            QVERIFY(writeBytes(path, "after, longer"));
        } else if (change == QLatin1String("rename")) {
            QVERIFY(FileOps::writeFile(path, "after", nullptr));
        } else if (change == QLatin1String("own")) {
            QVERIFY(FileOps::writeFile(path, "after", nullptr));
            watch.watch(path);
        } else if (change == QLatin1String("delete")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("recreate")) {
            QVERIFY(QFile::remove(path));
            // Lets the deletion be noticed and settle by itself; without the pause, removal and
            // rewriting could pass for a single change in place.
            QTest::qWait(kQuiet);
            QVERIFY(writeBytes(path, "again"));
        }
        // wait() counts only a signal that arrives during the call. That holds here because the
        // event loop has not run since the last write.
        if (outside)
            QVERIFY(spy.wait(2000));
        else
            QTest::qWait(kQuiet);
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), outside ? 1 : 0, kQuiet);
        QCOMPARE(watch.changedOnDisk(), changedOnDisk);
    }

    // Written in steps: heard once, when it is done; and every later version again, as the
    // watch follows the file that took the old one's place.
    void eachVersionIsHeardOnce()
    {
        QTemporaryDir temp;
        const QString path = temp.path() + QStringLiteral("/pack.map");
        QVERIFY(writeBytes(path, "before"));
        MapFileWatch watch;
        // Must stay well above the 20 ms gaps between the parts below, or a pause in the middle of
        // the writing could be taken for its end.
        watch.setSettleDelay(150);
        watch.watch(path);
        QSignalSpy spy(&watch, &MapFileWatch::changedOutside);
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            for (int part = 0; part < 5; ++part) {
                file.write("part ");
                // Without the flush the short parts would sit in QFile's buffer and reach the disk
                // as one write on closing.
                file.flush();
                QTest::qWait(20);
            }
        }
        QVERIFY(spy.wait(2000));
        QTest::qWait(kQuiet);
        QCOMPARE(spy.size(), 1);
        // The version number doubles as the expected total: the stepped write gave signal 1, so
        // version 2 brings the count to 2. Both contents are one byte long, so size alone does not
        // tell them apart.
        for (int version = 2; version <= 3; ++version) {
            QVERIFY(FileOps::writeFile(path, QByteArray::number(version), nullptr));
            QTRY_COMPARE_WITH_TIMEOUT(spy.size(), version, 2000);
        }
        // Another file of the folder says nothing.
        QVERIFY(writeBytes(temp.path() + QStringLiteral("/other.map"), "x"));
        QTest::qWait(kQuiet);
        QCOMPARE(spy.size(), 3);
    }

    // After clear() the path is forgotten: a write that changes both content and size gives no
    // signal, and changedOnDisk() stays false.
    void noFileNoWatch()
    {
        QTemporaryDir temp;
        const QString path = temp.path() + QStringLiteral("/pack.map");
        QVERIFY(writeBytes(path, "before"));
        MapFileWatch watch;
        watch.setSettleDelay(kSettle);
        watch.watch(path);
        watch.clear();
        QSignalSpy spy(&watch, &MapFileWatch::changedOutside);
        QVERIFY(writeBytes(path, "after, longer"));
        QTest::qWait(kQuiet);
        QCOMPARE(spy.size(), 0);
        QVERIFY(!watch.changedOnDisk());
    }
};

QTEST_GUILESS_MAIN(TestMapFileWatch)
#include "tst_mapfilewatch.moc"
