#include "shell/tree/leveltreemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Vortalis;

class TestLevelTreeModel : public QObject
{
    Q_OBJECT

private slots:
    void lookupByKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text"); // empty: not listed
        QTest::addColumn<QString>("parentKey");
        QTest::newRow("level") << "Niv 1"
                               << "Niveau 001"
                               << "";
        QTest::newRow("map") << "Map 12"
                             << "Carte 012"
                             << "Niv 12";
        QTest::newRow("scenario, not padded") << "Scenar 12"
                                              << "Scenario 12"
                                              << "Niv 12";
        QTest::newRow("four digits") << "Niv 1000"
                                     << "Niveau 1000"
                                     << "";
        QTest::newRow("scenario of a level without one") << "Scenar 5"
                                                         << ""
                                                         << "";
        QTest::newRow("beyond the count") << "Niv 1001"
                                          << ""
                                          << "";
        QTest::newRow("level 0") << "Map 0"
                                 << ""
                                 << "";
        QTest::newRow("padded number") << "Niv 07"
                                       << ""
                                       << "";
        QTest::newRow("unknown prefix") << "Carte 1"
                                        << ""
                                        << "";
        QTest::newRow("no number") << "Niv"
                                   << ""
                                   << "";
    }
    void lookupByKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, parentKey);
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLevelCount(1000);
        QVERIFY(model.addScenarioNode(12));

        const QModelIndex index = model.indexOf(key);
        QCOMPARE(index.isValid(), !text.isEmpty());
        if (!index.isValid())
            return;
        QCOMPARE(model.keyOf(index), key);
        QCOMPARE(index.data().toString(), text);
        QVERIFY(!index.data(Qt::DecorationRole).value<QIcon>().isNull());
        QCOMPARE(model.keyOf(index.parent()), parentKey);
        // The index of the row is the index of the key.
        QCOMPARE(model.index(index.row(), 0, index.parent()), index);
    }

    void scenarioNodesComeAndGoOnce()
    {
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLevelCount(3);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

        QVERIFY(!model.addScenarioNode(4));
        QVERIFY(!model.addScenarioNode(0));
        QVERIFY(model.addScenarioNode(2));
        QVERIFY(!model.addScenarioNode(2));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted[0][0].value<QModelIndex>(), model.indexOf(QStringLiteral("Niv 2")));
        QCOMPARE(inserted[0][1].toInt(), 1);
        QCOMPARE(model.rowCount(model.indexOf(QStringLiteral("Niv 2"))), 2);

        QVERIFY(!model.removeScenarioNode(1));
        QVERIFY(model.removeScenarioNode(2));
        QVERIFY(!model.removeScenarioNode(2));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(model.rowCount(model.indexOf(QStringLiteral("Niv 2"))), 1);
    }

    // The levels beyond the count come and go in one step, and a level listed again has lost
    // the scenario node it had.
    void levelCountChangesInOneStep()
    {
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setLevelCount(5);
        QVERIFY(model.addScenarioNode(5));
        model.setLevelCount(3);
        model.setLevelCount(3);
        model.setLevelCount(5);

        QCOMPARE(inserted.size(), 3); // two level listings and the scenario node
        QCOMPARE(inserted[2][1].toInt(), 3);
        QCOMPARE(inserted[2][2].toInt(), 4);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed[0][1].toInt(), 3);
        QCOMPARE(removed[0][2].toInt(), 4);
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(!model.hasScenarioNode(5));
    }

    void resetListsTheFlags()
    {
        LevelTreeModel model;
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setLevelCount(7);
        model.resetLevels({0, 1, 0, 1});
        QCOMPARE(model.rowCount(), 4);
        QVERIFY(model.indexOf(QStringLiteral("Scenar 2")).isValid());
        QVERIFY(!model.indexOf(QStringLiteral("Scenar 3")).isValid());
        QVERIFY(model.indexOf(QStringLiteral("Scenar 4")).isValid());
        QVERIFY(!model.indexOf(QStringLiteral("Niv 5")).isValid());
    }
};

QTEST_MAIN(TestLevelTreeModel)
#include "tst_leveltreemodel.moc"
