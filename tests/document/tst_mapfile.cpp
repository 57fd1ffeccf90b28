#include "document/levelstore.h"
#include "document/mapfile.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Vortalis;

class TestMapFile : public QObject
{
    Q_OBJECT
private slots:
    void blankDocumentRoundTrip();
};

void TestMapFile::blankDocumentRoundTrip()
{
    LevelStore store;
    store.setLevelCount(1);
    const QByteArray bytes = MapFile::serialize(store);
    QCOMPARE(bytes.count("\r\n"), 29);
    LevelStore back;
    const auto result = MapFile::LoadMapFromBytes(back, bytes, {});
    QVERIFY(result.accepted());
    QCOMPARE(back.levelCount(), 1);
    QCOMPARE(MapFile::serialize(back), bytes);
}

QTEST_GUILESS_MAIN(TestMapFile)
#include "tst_mapfile.moc"
