/*
 * Checks that a modified document gets written to a recovery file after a short pause, and that
 * the file goes away once it is no longer needed. A fixture joins a document, a claimed recovery
 * store and the DocumentRecovery that watches the one and writes to the other, with delays cut to
 * milliseconds. Writes are started by timing or by writeNow(), and the tests wait for signals or
 * let the event loop run before they look at the folder.
 */
#include "filebytes.h"

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "document/recoverystore.h"
#include "editing/document.h"
#include "editing/documentrecovery.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vortalis;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::writeBytes;

namespace {

using Edit = std::function<void(Document &)>;

// Milliseconds without a change before a write, and the longest that continuing changes may put
// one off. Tests that expect no file wait for kLongest and 100 ms more, so a write still planned
// would have happened.
constexpr int kPause = 20;
constexpr int kLongest = 150;

void fillThreeLevels(LevelStore &store)
{
    store.blankAll();
    store.setLevelCount(3);
    for (int level = 0; level < 3; ++level)
        store.setCell(level, 5, 5 + level, 'e');
    store.setLevelScenar(1, 1);
    store.setScenarLines(1, {" 2,\"un\"", " 4,\"deux\""});
}

// A document of its own, its recovery store claimed in a folder of its own.
struct Fixture
{
    // The recovery is attached after the levels and the name are in place, so filling the document
    // does not count as a change to be written.
    Fixture()
    {
        document.replace([](LevelStore &s) {
            fillThreeLevels(s);
            return true;
        });
        document.setFileName(QStringLiteral("pack"));
        QVERIFY(store.claim(nullptr));
        recovery = std::make_unique<DocumentRecovery>(document, store);
        recovery->setDelays(kPause, kLongest);
    }
    // The recovery works on references to the document and the store, so it goes first, while both
    // still exist.
    ~Fixture() { recovery.reset(); }
    QByteArray file() const { return readBytes(store.mapPath()); }
    bool fileExists() const { return QFileInfo::exists(store.mapPath()); }

    // Stands before the store, whose folder is built from this path: members are initialized in
    // the order of their declaration.
    QTemporaryDir temp;
    Document document;
    RecoveryStore store{temp.path() + QStringLiteral("/recovery")};
    std::unique_ptr<DocumentRecovery> recovery;
};

} // namespace

Q_DECLARE_METATYPE(Edit)

class TestDocumentRecovery : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points the standard paths at separate places, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // After the pause the file holds the document byte for byte, whatever the change was.
    void fileHoldsTheDocument_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("a stroke") << Edit([](Document &d) {
            d.beginStroke();
            for (qint8 c = 1; c < 20; ++c)
                d.writeCells(0, {{3, c, 'v'}}, QStringLiteral("peinture"));
            d.endStroke();
        });
        QTest::newRow("a scenario") << Edit([](Document &d) {
            d.setScenarioFlag(2, true);
            d.setScenarioLines(2, {" 9,\"nouveau\"", "-1,\"\"", " 3,\"fin\""});
            d.setScenarioLines(1, {});
        });
        QTest::newRow("levels moved") << Edit([](Document &d) {
            // With a level put in at 0, index 2 is the former level 1, so the one with the
            // scenario is removed.
            d.insertLevel(0);
            d.removeLevel(2);
            d.setDecor(0, 7);
        });
        QTest::newRow("a level moved alone") << Edit([](Document &d) { d.moveLevel(2, 0); });
        QTest::newRow("a level duplicated and levels pasted") << Edit([](Document &d) {
            d.duplicateLevel(1);
            d.insertLevels(4, {d.store().levelContent(0)});
        });
        // Undo goes back beyond the saved state, so the document differs from what was saved and
        // has to be written although a step was taken back.
        QTest::newRow("undone back past the save point") << Edit([](Document &d) {
            d.setDecor(1, 4);
            d.markSaved();
            d.undo();
        });
    }
    void fileHoldsTheDocument()
    {
        QFETCH(Edit, edit);
        Fixture f;
        // The spy is in place before the edit, so that the signal of the write cannot be missed.
        QSignalSpy written(f.recovery.get(), &DocumentRecovery::written);
        edit(f.document);
        QVERIFY(f.document.isModified());
        QVERIFY(written.wait(2000));
        QCOMPARE(f.file(), MapFile::serialize(f.document.store()));
        const auto info = RecoveryStore::readInfo(f.store.infoPath());
        QCOMPARE(info.name, QStringLiteral("pack"));
        // The name "pack" has no folder in it, so the working directory is expected.
        QCOMPARE(info.folder, QDir::currentPath());
        QCOMPARE(info.changed, f.recovery->lastChange().toUTC());
    }

    void nothingWrittenWithoutAChange()
    {
        Fixture f;
        QTest::qWait(kLongest + 100);
        QVERIFY(!f.fileExists());
        QVERIFY(!f.recovery->isPending());
    }

    // Changes that never pause still reach the file, at the longest interval.
    void changesGoingOnAreWrittenNowAndThen()
    {
        Fixture f;
        QSignalSpy written(f.recovery.get(), &DocumentRecovery::written);
        QElapsedTimer clock;
        clock.start();
        for (int k = 0; clock.elapsed() < 3 * kLongest; ++k) {
            // Changes come every 10 ms, less than the pause of 20 ms, so the pause does not run
            // out. Over 450 ms the limit of 150 ms has to bring about at least two writes.
            f.document.setDecor(0, k % 10 + 1);
            QTest::qWait(kPause / 2);
        }
        QVERIFY(written.size() >= 2);
    }

    // Saved, or replaced by another document: the file goes, and a write under way does not
    // bring it back.
    void discardedFileStaysGone()
    {
        Fixture f;
        f.document.setDecor(0, 5);
        // The discard follows at once, while the write may still be running; its result must not
        // turn up later.
        f.recovery->writeNow();
        f.recovery->discard();
        f.document.markSaved();
        QTest::qWait(kLongest + 100);
        QVERIFY(!f.fileExists());
        QVERIFY(!QFileInfo::exists(f.store.infoPath()));
        // Back at the saved state by undo: nothing to recover.
        f.document.setDecor(0, 6);
        QTRY_VERIFY(f.fileExists());
        // No waiting here: the file has to be gone by the time undo() returns.
        f.document.undo();
        QVERIFY(!f.document.isModified());
        QVERIFY(!f.fileExists());
        f.document.setDecor(1, 2);
        // Called with a change still waiting for its pause. That write must be dropped, and the
        // folder left with nothing in it.
        f.recovery->finish();
        QTest::qWait(kLongest + 100);
        QVERIFY(!f.fileExists());
        QVERIFY(QDir(f.store.folder()).isEmpty());
    }

    // A full disk or a folder gone: said once, and again only after a write succeeded.
    void failureIsSaidOnce()
    {
        Fixture f;
        QSignalSpy failed(f.recovery.get(), &DocumentRecovery::writeFailed);
        QSignalSpy written(f.recovery.get(), &DocumentRecovery::written);
        const QString folder = f.store.folder();
        const QString aside = folder + QStringLiteral("-aside");
        QVERIFY(QDir().rename(folder, aside));
        // A plain file now has the folder's name, so nothing can be written below that path, and
        // the folder cannot be created anew either.
        QVERIFY(writeBytes(folder, "a file where the folder was"));
        for (int k = 0; k < 3; ++k) {
            f.document.setDecor(0, k + 1);
            f.recovery->writeNow();
            f.recovery->waitForWrite();
            // Lets the event loop run, so that a report queued for this thread arrives before the
            // next attempt.
            QTest::qWait(10);
        }
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.first().first().toString().isEmpty());
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(aside, folder));
        f.document.setDecor(0, 8);
        QVERIFY(written.wait(2000));
        QVERIFY(QDir().rename(folder, aside));
        QVERIFY(writeBytes(folder, "again"));
        f.document.setDecor(0, 9);
        QTRY_COMPARE(failed.size(), 2);
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(aside, folder));
    }
};

QTEST_GUILESS_MAIN(TestDocumentRecovery)
#include "tst_documentrecovery.moc"
