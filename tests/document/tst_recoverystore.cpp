#include "deadeditor.h"
#include "filebytes.h"

#include "document/mapfile.h"
#include "document/recoverystore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Vortalis;
using Vortalis::Testing::leaveLockOfEndedProcess;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::writeBytes;

namespace {

LevelStore twoLevels()
{
    LevelStore store;
    store.blankAll();
    store.setLevelCount(2);
    store.setCell(1, 3, 4, 'e');
    store.setLevelScenar(1, 1);
    store.setScenarLine(1, 0, "\" 4,\"Bienvenue\"");
    return store;
}

// The files an editor killed after writing leaves behind.
void leaveFilesOfEndedEditor(const QString &folder, const QString &id, const QByteArray &map,
                             const RecoveryStore::Info &info)
{
    QVERIFY(QDir().mkpath(folder));
    const QString base = folder + QLatin1Char('/') + id;
    QVERIFY(leaveLockOfEndedProcess(base + QStringLiteral(".lock")));
    QVERIFY(writeBytes(base + QStringLiteral(".map"), map));
    LevelStore store;
    QString error;
    // The info alone is wanted; the map written beside is replaced at once.
    QVERIFY(RecoveryStore::write(base + QStringLiteral(".tmp"), base + QStringLiteral(".info"),
                                 store, info, &error));
    QFile::remove(base + QStringLiteral(".tmp"));
}

} // namespace

class TestRecoveryStore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void defaultFolderIsInTheApplicationsData()
    {
        QVERIFY(RecoveryStore::defaultFolder().startsWith(
                QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        QVERIFY(RecoveryStore::defaultFolder().endsWith(QStringLiteral("/recovery")));
    }

    void writtenFileIsTheMapAndItsInfo()
    {
        QTemporaryDir temp;
        RecoveryStore store(temp.path() + QStringLiteral("/recovery"));
        QString error;
        QVERIFY2(store.claim(&error), qPrintable(error));
        const LevelStore document = twoLevels();
        const QDateTime changed = QDateTime(QDate(2026, 12, 21), QTime(10, 42, 7));
        // Numbers past what a JSON number holds exactly, as device and inode numbers can be.
        const MapFileWatch::Identity mapFile{true, 0xfedcba9876543211ULL, (quint64(1) << 53) + 1,
                                             123456, 1798367327123456789};
        QVERIFY(RecoveryStore::write(
                store.mapPath(), store.infoPath(), document,
                {QStringLiteral("pack"), changed, QStringLiteral("/x/y"), mapFile}, &error));
        QCOMPARE(readBytes(store.mapPath()), MapFile::serialize(document));
        const RecoveryStore::Info info = RecoveryStore::readInfo(store.infoPath());
        QCOMPARE(info.name, QStringLiteral("pack"));
        QCOMPARE(info.changed, changed);
        QCOMPARE(info.folder, QStringLiteral("/x/y"));
        QVERIFY(info.mapFile == mapFile);
        // Written without one (no file, or an older editor): none read back.
        QVERIFY(RecoveryStore::write(store.mapPath(), store.infoPath(), document,
                                     {QString(), changed, QStringLiteral("/x/y"), std::nullopt},
                                     &error));
        QVERIFY(!RecoveryStore::readInfo(store.infoPath()).mapFile);

        QVERIFY(store.removeOwn());
        QVERIFY(!QFileInfo::exists(store.mapPath()));
        QVERIFY(!QFileInfo::exists(store.infoPath()));
        const QString lock = store.mapPath().chopped(4) + QStringLiteral(".lock");
        QVERIFY(QFileInfo::exists(lock));
        store.release();
        QVERIFY(!QFileInfo::exists(lock));
    }

    // Two editors at once: each its own file, and neither offers the other's.
    void runningEditorsKeepTheirFiles()
    {
        QTemporaryDir temp;
        const QString folder = temp.path() + QStringLiteral("/recovery");
        RecoveryStore first(folder);
        RecoveryStore second(folder);
        QVERIFY(first.claim(nullptr));
        QVERIFY(second.claim(nullptr));
        QVERIFY(first.mapPath() != second.mapPath());
        QVERIFY(writeBytes(first.mapPath(), MapFile::serialize(twoLevels())));
        QVERIFY(writeBytes(second.mapPath(), MapFile::serialize(twoLevels())));
        QVERIFY(first.staleEntries().isEmpty());
        QVERIFY(second.staleEntries().isEmpty());
        RecoveryStore third(folder);
        QVERIFY(third.claim(nullptr));
        QVERIFY(third.staleEntries().isEmpty());
    }

    // A lock left by a process that ended is stale; while one editor offers its file, the
    // next one starting does not offer it too.
    void staleFileIsOfferedOnce()
    {
        QTemporaryDir temp;
        const QString folder = temp.path() + QStringLiteral("/recovery");
        const QDateTime changed = QDateTime(QDate(2026, 12, 21), QTime(10, 42));
        leaveFilesOfEndedEditor(folder, QStringLiteral("editeur-a"), "MAP", {"pack", changed, {}});
        // A lock of an editor killed during its first write, and the write's temporary file.
        QVERIFY(leaveLockOfEndedProcess(folder + QStringLiteral("/editeur-b.lock")));
        QVERIFY(writeBytes(folder + QStringLiteral("/editeur-b.map.Xy12Ab"), "half"));

        RecoveryStore store(folder);
        QVERIFY(store.claim(nullptr));
        const auto entries = store.staleEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].info.name, QStringLiteral("pack"));
        QCOMPARE(entries[0].info.changed, changed);
        QCOMPARE(readBytes(entries[0].mapPath), QByteArray("MAP"));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/editeur-b.lock")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/editeur-b.map.Xy12Ab")));

        RecoveryStore other(folder);
        QVERIFY(other.claim(nullptr));
        QVERIFY(other.staleEntries().isEmpty());

        // Taken back: it is the editor's own file now, and no one else's.
        QString error;
        QVERIFY2(store.adopt(entries[0], &error), qPrintable(error));
        QCOMPARE(readBytes(store.mapPath()), QByteArray("MAP"));
        QCOMPARE(RecoveryStore::readInfo(store.infoPath()).name, QStringLiteral("pack"));
        QVERIFY(!QFileInfo::exists(entries[0].mapPath));
        QVERIFY(other.staleEntries().isEmpty());
    }

    // The recovery folder is the program's own: a link found there, to another map say, is
    // replaced by the recovery file, never written through.
    void writeReplacesALink()
    {
        QTemporaryDir temp;
        RecoveryStore store(temp.path() + QStringLiteral("/recovery"));
        QVERIFY(store.claim(nullptr));
        const QString other = temp.filePath(QStringLiteral("other.map"));
        QVERIFY(writeBytes(other, "OTHER"));
        QVERIFY(QFile::link(other, store.mapPath()));
        QVERIFY(QFile::link(other, store.infoPath()));
        QString error;
        QVERIFY2(RecoveryStore::write(store.mapPath(), store.infoPath(), twoLevels(),
                                      {QStringLiteral("pack"), QDateTime::currentDateTime(), {}},
                                      &error),
                 qPrintable(error));
        QCOMPARE(readBytes(other), QByteArray("OTHER"));
        QVERIFY(!QFileInfo(store.mapPath()).isSymLink());
        QVERIFY(!QFileInfo(store.infoPath()).isSymLink());
        QCOMPARE(readBytes(store.mapPath()), MapFile::serialize(twoLevels()));
        QCOMPARE(RecoveryStore::readInfo(store.infoPath()).levels, 2);
    }

    // A record's name is a map's name in its folder, never a path to elsewhere.
    void recordWithAPathForANameGivesNoName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("kept");
        QTest::newRow("plain") << "pack" << true;
        QTest::newRow("with spaces and accents") << "mes cartes été" << true;
        QTest::newRow("a path up") << "../elsewhere/x" << false;
        QTest::newRow("an absolute path") << "/tmp/x" << false;
        QTest::newRow("the folder above") << ".." << false;
    }
    void recordWithAPathForANameGivesNoName()
    {
        QFETCH(QString, name);
        QFETCH(bool, kept);
        QTemporaryDir temp;
        const QString info = temp.filePath(QStringLiteral("e.info"));
        QVERIFY(RecoveryStore::write(temp.filePath(QStringLiteral("e.map")), info, twoLevels(),
                                     {name, QDateTime::currentDateTime(), QStringLiteral("/x")},
                                     nullptr));
        const RecoveryStore::Info read = RecoveryStore::readInfo(info);
        QCOMPARE(read.name, kept ? name : QString());
        QCOMPARE(read.folder, kept ? QStringLiteral("/x") : QString());
    }

    // Qt proves an editor ended only from a lock of this computer. Any other lock that holds a
    // file is offered, saying what it is; one of an editor running here is not.
    void locksThatProveNothingAreOffered_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<int>("kind"); // RecoveryStore::Lock, -1: not offered
        QTest::addColumn<QString>("host");
        QTest::newRow("another computer")
                << QByteArray("4242\nvortalis-editor\nautre-poste\n")
                << int(RecoveryStore::Lock::OtherComputer) << "autre-poste";
        QTest::newRow("empty") << QByteArray() << int(RecoveryStore::Lock::Unreadable) << "";
        QTest::newRow("garbage") << QByteArray("\xff\xfe garbage")
                                 << int(RecoveryStore::Lock::Unreadable) << "";
        QTest::newRow("an editor running here") << QByteArray("held") << -1 << "";
    }
    void locksThatProveNothingAreOffered()
    {
        QFETCH(QByteArray, lock);
        QFETCH(int, kind);
        QFETCH(QString, host);
        QTemporaryDir temp;
        const QString folder = temp.path() + QStringLiteral("/recovery");
        QVERIFY(QDir().mkpath(folder));
        QLockFile held(folder + QStringLiteral("/editeur-a.lock"));
        if (lock == "held")
            QVERIFY(held.tryLock(0));
        else
            QVERIFY(writeBytes(folder + QStringLiteral("/editeur-a.lock"), lock));
        QVERIFY(writeBytes(folder + QStringLiteral("/editeur-a.map"), "MAP"));
        RecoveryStore store(folder);
        QVERIFY(store.claim(nullptr));
        const auto entries = store.staleEntries();
        QCOMPARE(entries.size(), kind < 0 ? 0 : 1);
        if (kind < 0)
            return;
        QCOMPARE(int(entries[0].lock), kind);
        QCOMPARE(entries[0].lockHost, host);
        // Nothing is touched until the user chooses; taken back, the lock goes with the file.
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/editeur-a.lock")));
        QVERIFY(store.adopt(entries[0], nullptr));
        QCOMPARE(readBytes(store.mapPath()), QByteArray("MAP"));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/editeur-a.lock")));
    }

    // A file left alone is offered again at the next start.
    void leftFileIsOfferedAgain()
    {
        QTemporaryDir temp;
        const QString folder = temp.path() + QStringLiteral("/recovery");
        leaveFilesOfEndedEditor(folder, QStringLiteral("editeur-a"), "MAP",
                                {{}, QDateTime::currentDateTime(), {}});
        {
            RecoveryStore store(folder);
            QVERIFY(store.claim(nullptr));
            const auto entries = store.staleEntries();
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries[0].info.name, QString());
            store.leave(entries[0]);
        }
        RecoveryStore next(folder);
        QVERIFY(next.claim(nullptr));
        QCOMPARE(next.staleEntries().size(), 1);
    }

    // Refused files go aside under dated names; only the last ten are kept.
    void refusedFilesAreKeptAside()
    {
        QTemporaryDir temp;
        const QString folder = temp.path() + QStringLiteral("/recovery");
        const QDateTime first = QDateTime(QDate(2026, 12, 1), QTime(9, 0));
        for (int k = 0; k < 12; ++k) {
            leaveFilesOfEndedEditor(
                    folder, QStringLiteral("editeur-%1").arg(k), QByteArray::number(k),
                    {k == 3 ? QString() : QStringLiteral("p %1").arg(k), first.addDays(k), {}});
        }
        RecoveryStore store(folder);
        QVERIFY(store.claim(nullptr));
        const auto entries = store.staleEntries();
        QCOMPARE(entries.size(), 12);
        QCOMPARE(entries.first().info.changed, first.addDays(11)); // the latest first
        for (const auto &entry : entries) {
            QString error;
            QVERIFY2(store.keepAside(entry, &error), qPrintable(error));
        }
        const QStringList kept
                = QDir(store.keptFolder())
                          .entryList({QStringLiteral("*.map")}, QDir::Files, QDir::Name);
        QCOMPARE(kept.size(), RecoveryStore::kKeptCount);
        // The two oldest went; a name that is no file name is made one.
        QCOMPARE(kept.first(), QStringLiteral("2026-12-03_09-00-00_p_2.map"));
        QCOMPARE(kept.at(1), QStringLiteral("2026-12-04_09-00-00_sans-nom.map"));
        QCOMPARE(readBytes(store.keptFolder() + QStringLiteral("/") + kept.last()),
                 QByteArray("11"));
        QCOMPARE(QDir(folder).entryList({QStringLiteral("editeur-*")}, QDir::Files).size(), 1);
        QVERIFY(store.staleEntries().isEmpty());
    }

    void unusableFolderIsSaid()
    {
        QTemporaryDir temp;
        const QString blocked = temp.path() + QStringLiteral("/file");
        QVERIFY(writeBytes(blocked, "not a folder"));
        RecoveryStore store(blocked + QStringLiteral("/recovery"));
        QString error;
        QVERIFY(!store.claim(&error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!store.isClaimed());
    }
};

QTEST_GUILESS_MAIN(TestRecoveryStore)
#include "tst_recoverystore.moc"
