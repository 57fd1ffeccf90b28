/*
 * Runs the map tool as a separate process on small map files and checks its exit status, its
 * output and the bytes it writes, for the commands diff, text and merge3. A base map is built
 * once, and the tests derive their edited maps from copies of it, write these into a shared
 * temporary directory and hand their bare names to the tool, which runs there. Expected files are
 * obtained by making the same edits in memory and serializing the result. The last test drives the
 * tool through git, configured with the lines found in the README.
 */
#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"

#include "filebytes.h"
#include "toolrunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Vortalis;
using Vortalis::Testing::readBytes;
using Vortalis::Testing::runTool;
using Vortalis::Testing::ToolRun;
using Vortalis::Testing::writeBytes;

namespace {

// A map of `count` levels, each with cells of its own, as a designer's levels are: walls and
// objects strewn over the floor inside the outer wall.
std::unique_ptr<LevelStore> strewnMap(int count)
{
    // The contents depend on the level index alone, not on count. Level 2 of a 20-level map is
    // thus identical to level 2 of a 6-level one, while levels 6 and up are unknown to the base
    // map and can stand for inserted ones.
    auto store = std::make_unique<LevelStore>();
    store->blankAll();
    store->setLevelCount(count);
    // Eleven codes, seven of them blank, so that most of the floor stays free. The modulus 11
    // below must follow the length of this string, or the terminating zero could be drawn as a
    // cell.
    static const char kCodes[] = "   m  v e k";
    for (int level = 0; level < count; ++level) {
        quint32 state = quint32(level + 1) * 2654435761u;
        for (int row = 1; row < kRowCount - 1; ++row) {
            for (int column = 1; column < kColumnCount - 1; ++column) {
                // Unsigned arithmetic wraps modulo 2^32, which makes the sequence the same on all
                // platforms. The cell is picked from bits 16 and up because the low bits of such a
                // generator repeat after short periods.
                state = state * 1664525u + 1013904223u;
                // Row 1, column 1 keeps what blankAll() gave it, though a number is still drawn
                // for it.
                if (row > 1 || column > 1)
                    store->setCell(level, row, column, kCodes[(state >> 16) % 11]);
            }
        }
        store->setLevelDecor(level, level % 10);
    }
    return store;
}

// Comparing a file written by the tool with these bytes demands an exact match, not just equal
// levels, so serialization has to give the same bytes for the same content in both processes.
QByteArray bytesOf(const LevelStore &store)
{
    return MapFile::serialize(store);
}

} // namespace

// QtTest runs the slots in the order of their declaration, and they share one directory: ours.map,
// theirs.map and out.map are used by several tests, so each test writes or removes the ones it
// relies on before it runs the tool.
class TestVersionCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(mDir.isValid());
        mBase = strewnMap(6);
        // These four cells are used by later tests that spell out the old value as "Sol". Blanking
        // them here keeps those expectations independent of what the generator drew. After this
        // slot mBase is left unchanged, and tests edit copies.
        mBase->setCell(3, 2, 6, ' ');
        mBase->setCell(3, 2, 7, ' ');
        mBase->setCell(2, 3, 4, ' ');
        mBase->setCell(1, 8, 8, ' ');
        QVERIFY(writeBytes(path("base.map"), bytesOf(*mBase)));
    }

    void diffExitsAsDiffDoes_data()
    {
        // Status 0 means no difference, 1 means differences, and 2 means the tool could not do its
        // work, be it a missing file or bad arguments.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::newRow("same file") << QStringList{"base.map", "base.map"} << 0;
        QTest::newRow("old format and its conversion")
                << QStringList{VORTALIS_DOCUMENT_DATA "/oldform.map",
                               VORTALIS_DOCUMENT_DATA "/oldform-converted.map"}
                << 0;
        QTest::newRow("different") << QStringList{"base.map", "changed.map"} << 1;
        QTest::newRow("missing file") << QStringList{"base.map", "none.map"} << 2;
        QTest::newRow("one map only") << QStringList{"base.map"} << 2;
        QTest::newRow("unknown option") << QStringList{"base.map", "base.map", "--xml"} << 2;
    }
    void diffExitsAsDiffDoes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        // Written for each row, though one row alone reads it. The cell is blank in the base map,
        // so 'v' is sure to be a difference.
        LevelStore changed = *mBase;
        changed.setCell(2, 3, 4, 'v');
        QVERIFY(writeBytes(path("changed.map"), bytesOf(changed)));
        const ToolRun run = runTool(QStringList{"diff"} + arguments, mDir.path());
        QCOMPARE(run.status, status);
        // Equal maps must leave the output empty, and a failure must explain itself on the error
        // stream.
        if (status == 0)
            QCOMPARE(run.out, QString());
        if (status == 2)
            QVERIFY(!run.err.isEmpty());
    }

    void diffTellsEachChangeInTheLaterMapsOrder()
    {
        // 1 2 3 4 5 6 becomes 1' 3 new 4' 5 2: a scenario on level 1, level 2 moved to the
        // end, a level inserted before level 4, two cells and the decor of level 4, level 6
        // deleted.
        const auto pool = strewnMap(20);
        LevelStore after;
        after.blankAll();
        // Indices from 0 into the base map, except 19, which is taken from the pool. Base level
        // index 5 is absent and so counts as deleted. Levels 1, 3, 4 and 5 keep their relative
        // order, which is why level 2 is the one reported as moved even though level 3 now stands
        // second.
        const int order[] = {0, 2, 19, 3, 4, 1};
        for (int k = 0; k < 6; ++k)
            after.putLevel(k, (order[k] == 19 ? *pool : *mBase).detachedContent(order[k]));
        after.setLevelCount(6);
        after.setLevelScenar(0, 1);
        after.setScenarLines(0, {" 4,\"Bienvenue\""});
        after.setCell(3, 2, 6, 'T');
        after.setCell(3, 2, 7, 'm');
        after.setLevelDecor(3, 2);
        QVERIFY(writeBytes(path("after.map"), bytesOf(after)));

        const ToolRun run = runTool({"diff", "base.map", "after.map"}, mDir.path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QString());
        // strewnMap() gives level index 3 the decor 3, so this is the old name, before the arrow.
        const QString decor = QString::fromUtf8(Catalogue::decorName(3));
        // The report counts from 1: setCell(3, 2, 6, 'T') appears as niveau 4, ligne 3, colonne 7.
        // The empty last string comes from splitting after the final line feed.
        QCOMPARE(run.out.split('\n'),
                 (QStringList{"niveau 1 : scénario non → oui",
                              "niveau 1 : scénario changé (1 ligne)", "niveau 3 ajouté",
                              "niveau 4 : décor " + decor + " → Volcan",
                              "niveau 4 : 2 cases : ligne 3, colonne 7 : Sol → Tireur d'élite ; "
                              "ligne 3, colonne 8 : Sol → Mur",
                              "niveau 2 → 6 déplacé", "niveau 6 (ancien) supprimé", ""}));

        const ToolRun json = runTool({"diff", "--json", "base.map", "after.map"}, mDir.path());
        QCOMPARE(json.status, 1);
        // One entry per level here, so the two scenario lines of the text report share entry 0,
        // and the seven lines become five entries. The defaults passed to toBool() are the
        // opposite of the expected false values, which makes an absent key fail.
        const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(report.value("same").toBool(true), false);
        const QJsonArray levels = report.value("levels").toArray();
        QCOMPARE(levels.size(), 5);
        const QJsonObject changed = levels.at(2).toObject();
        QCOMPARE(changed.value("old").toInt(), 4);
        QCOMPARE(changed.value("new").toInt(), 4);
        QCOMPARE(changed.value("decor").toArray(), (QJsonArray{3, 2}));
        QCOMPARE(changed.value("scenario").toBool(true), false);
        QCOMPARE(changed.value("cells").toArray().at(0).toArray(), (QJsonArray{3, 7, " ", "T"}));
        // isNull() is false for an absent key, so an inserted level must carry an explicit null
        // for "old", as a deleted one must for "new".
        QVERIFY(levels.at(1).toObject().value("old").isNull());
        QCOMPARE(levels.at(3).toObject().value("moved").toBool(), true);
        QVERIFY(levels.at(4).toObject().value("new").isNull());
        QCOMPARE(levels.at(0).toObject().value("scenario").toBool(), true);

        // Unlike the plain report, which is empty for equal maps, the JSON form still prints an
        // object.
        const ToolRun same = runTool({"diff", "--json", "base.map", "base.map"}, mDir.path());
        QCOMPARE(same.status, 0);
        QCOMPARE(same.out, QStringLiteral("{\"levels\":[],\"same\":true}\n"));
    }

    void textShowsEachLevelWithItsHeader()
    {
        LevelStore store = *strewnMap(2);
        store.setLevelDecor(0, 2);
        store.setLevelScenar(0, 1);
        store.setScenarLines(0, {" 4,\"Bienvenue \xe9 vous\"", "-1,\"\"", "15,\"Bonne chance\""});
        // No cell holds a control byte (a row with one is skipped as it is read), so a high
        // byte is the one that needs care here.
        store.setCell(1, 5, 12, '\xe9');
        QVERIFY(writeBytes(path("text.map"), bytesOf(store)));
        const ToolRun run = runTool({"text", "text.map"}, mDir.path());
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split('\n');
        // Each level takes a header and 24 rows, 25 lines in all. The scenario adds two lines, as
        // its "-1" entry yields none of its own, and the final line feed leaves one empty string:
        // 53.
        QCOMPARE(lines.size(), 2 * 25 + 2 + 1);
        QCOMPARE(lines.at(0), QStringLiteral("== Niveau 001 — Volcan — scénario : oui =="));
        QCOMPARE(lines.at(1), QStringLiteral("|") + QString(32, 'm') + '|');
        QCOMPARE(lines.at(25), QStringLiteral("  [rouge foncé]Bienvenue é vous"));
        QCOMPARE(lines.at(26), QStringLiteral("  [blanc]Bonne chance"));
        QCOMPARE(lines.at(27), QStringLiteral("== Niveau 002 — Douves — scénario : non =="));
        QCOMPARE(lines.at(33).mid(13, 1), QStringLiteral("é"));
        QCOMPARE(lines.at(33).size(), 34);
        QCOMPARE(lines.constLast(), QString());
    }

    void merge3WritesOursByDefault()
    {
        LevelStore ours = *mBase;
        ours.setCell(1, 3, 4, 'v');
        LevelStore theirs = *mBase;
        theirs.setLevelDecor(4, 9);
        QVERIFY(writeBytes(path("ours.map"), bytesOf(ours)));
        QVERIFY(writeBytes(path("theirs.map"), bytesOf(theirs)));
        const ToolRun run = runTool({"merge3", "base.map", "ours.map", "theirs.map"}, mDir.path());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        // ours.map is already on disk, so this changes just the expected value: our cell together
        // with their decor, written over ours.map because no output name was given.
        ours.setLevelDecor(4, 9);
        QCOMPARE(readBytes(path("ours.map")), bytesOf(ours));
    }

    void merge3ListsEachConflict()
    {
        LevelStore ours = *mBase;
        ours.setCell(2, 3, 4, 'v');
        ours.setCell(1, 3, 4, 'm');
        LevelStore theirs = *mBase;
        theirs.setCell(2, 3, 4, 'k');
        QVERIFY(writeBytes(path("ours.map"), bytesOf(ours)));
        QVERIFY(writeBytes(path("theirs.map"), bytesOf(theirs)));
        // Removed first, so that a file left by an earlier run cannot pass for this one's result.
        QFile::remove(path("out.map"));
        const ToolRun run
                = runTool({"merge3", "base.map", "ours.map", "theirs.map", "out.map"}, mDir.path());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
                 QStringLiteral("vortalis-map: conflit : niveau 3, ligne 4, colonne 5 : BASE Sol, "
                                "OURS Vie, THEIRS Piege\n"
                                "vortalis-map: out.map : 1 conflit, la valeur de OURS est gardée "
                                "pour chacun\n"));
        // The sole change in theirs is the conflicting cell, where the value of ours is kept, so
        // the merged map equals ours. The file is written even though the status is 1.
        QCOMPARE(readBytes(path("out.map")), bytesOf(ours));
    }

    void merge3RefusesWithoutWriting_data()
    {
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("error");
        QTest::newRow("more than 1000 levels") << "many.map"
                                               << "1001 niveaux";
        QTest::newRow("unreadable") << "none.map"
                                    << "none.map";
    }
    void merge3RefusesWithoutWriting()
    {
        QFETCH(QString, theirs);
        QFETCH(QString, error);
        // Ours inserts 500 levels, theirs 495 others: 1001 in all.
        const auto pool = strewnMap(kLevelCapacity);
        LevelStore ours = *mBase;
        LevelStore many = *mBase;
        // Pool levels 6 to 505 go to ours and 506 to 999 to theirs, so that no inserted level is
        // common to both and the counts add up: 6 + 500 + 495 = 1001.
        for (int k = 6; k < 506; ++k)
            ours.putLevel(k, pool->detachedContent(k));
        ours.setLevelCount(506);
        for (int k = 506; k < kLevelCapacity; ++k)
            many.putLevel(k - 500, pool->detachedContent(k));
        // Pool level 0 is the same as base level 0, so one cell gets 'T', a code strewnMap() does
        // not draw, to make it a new level.
        many.putLevel(500, pool->detachedContent(0));
        many.setCell(500, 9, 9, 'T');
        many.setLevelCount(501);
        QVERIFY(writeBytes(path("ours.map"), bytesOf(ours)));
        QVERIFY(writeBytes(path("many.map"), bytesOf(many)));
        QFile::remove(path("out.map"));
        const ToolRun run
                = runTool({"merge3", "base.map", "ours.map", theirs, "out.map"}, mDir.path());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(error), qPrintable(run.err));
        QVERIFY(!QFile::exists(path("out.map")));
        // Without an output name the target is ours.map itself, which must survive a refusal byte
        // for byte.
        const ToolRun byDefault = runTool({"merge3", "base.map", "ours.map", theirs}, mDir.path());
        QCOMPARE(byDefault.status, 2);
        QCOMPARE(readBytes(path("ours.map")), bytesOf(ours));
    }

    // The set-up the README gives, in a real repository: git diff names the changed level, two
    // branches changing different levels merge, and a true conflict stops the merge with the
    // driver's report.
    void gitWithTheReadmesSetUp()
    {
        QTemporaryDir repo;
        QVERIFY(repo.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A personal git configuration or the system one could change branch names, hooks or
        // output, so HOME points into the repository and the system file is switched off.
        environment.insert("HOME", repo.path());
        environment.insert("GIT_CONFIG_NOSYSTEM", "1");
        environment.insert("GIT_AUTHOR_NAME", "Essai");
        environment.insert("GIT_AUTHOR_EMAIL", "essai@example.org");
        environment.insert("GIT_COMMITTER_NAME", "Essai");
        environment.insert("GIT_COMMITTER_EMAIL", "essai@example.org");
        // The README's lines name the tool as an installed one.
        environment.insert("PATH",
                           QFileInfo(QStringLiteral(VORTALIS_MAP_TOOL)).absolutePath() + ':'
                                   + environment.value("PATH"));
        // Returns git's exit code, or -1 if it did not start, crashed or took over 30 seconds. The
        // channels are merged because the merge driver's conflict report goes to the error stream.
        const auto git = [&](const QStringList &arguments, QString *output = nullptr) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(repo.path());
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start("git", arguments);
            if (!process.waitForFinished(30000))
                return -1;
            if (output)
                *output = QString::fromUtf8(process.readAll());
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        };
        QCOMPARE(git({"init", "-q", "-b", "principale"}), 0);

        // The section's attributes line and its git config lines, as a reader would copy them.
        const QString readme = QString::fromUtf8(readBytes(VORTALIS_README));
        const qsizetype section = readme.indexOf("## Travailler à plusieurs avec git");
        QVERIFY(section >= 0);
        // Cut at the next heading of the same level, so that commands from other sections are not
        // run.
        const QStringList lines
                = readme.mid(section, readme.indexOf("\n## ", section + 1) - section).split('\n');
        int configLines = 0;
        for (const QString &line : lines) {
            if (line.startsWith("*.map "))
                QVERIFY(writeBytes(repo.filePath(".gitattributes"), line.toUtf8() + '\n'));
            if (!line.startsWith("git config "))
                continue;
            QProcess shell;
            shell.setProcessEnvironment(environment);
            shell.setWorkingDirectory(repo.path());
            // Run through a shell so that the quoting in the README is interpreted as it would be
            // in a terminal.
            shell.start("sh", {"-c", line});
            QVERIFY(shell.waitForFinished(30000));
            QCOMPARE(shell.exitCode(), 0);
            ++configLines;
        }
        // Has to follow the README: a git config line added to or taken from the section changes
        // this count.
        QCOMPARE(configLines, 4);
        QVERIFY(QFile::exists(repo.filePath(".gitattributes")));

        const QString pack = repo.filePath("pack.map");
        QVERIFY(writeBytes(pack, bytesOf(*mBase)));
        // Takes in .gitattributes along with the map, so both branches made later have it.
        QCOMPARE(git({"add", "."}), 0);
        QCOMPARE(git({"commit", "-q", "-m", "base"}), 0);

        LevelStore edited = *mBase;
        edited.setCell(3, 12, 9, 'T');
        QVERIFY(writeBytes(pack, bytesOf(edited)));
        QString diff;
        // git diff exits with 0 even when it finds differences, as --exit-code is not given.
        QCOMPARE(git({"diff"}, &diff), 0);
        const QString header = QStringLiteral("== Niveau 004 — %1 — scénario : non ==")
                                       .arg(QString::fromUtf8(Catalogue::decorName(3)));
        // Row 12 lies too far below the level's header for the three lines of context to reach it,
        // so the level can be named just by the text git puts after the second @@.
        QVERIFY2(diff.contains(QRegularExpression("\n@@ [^\n]* @@ "
                                                  + QRegularExpression::escape(header) + "\n")),
                 qPrintable(diff));
        // One changed cell replaces one row of the text form. The bar in the pattern keeps the ---
        // and +++ file lines out of the count.
        QCOMPARE(diff.count("\n-|"), 1);
        QCOMPARE(diff.count("\n+|"), 1);
        QCOMPARE(git({"checkout", "-q", "pack.map"}), 0);

        // Two branches, two levels: merged without a word.
        QCOMPARE(git({"checkout", "-q", "-b", "autre"}), 0);
        LevelStore theirs = *mBase;
        theirs.setLevelDecor(5, 7);
        QVERIFY(writeBytes(pack, bytesOf(theirs)));
        QCOMPARE(git({"commit", "-q", "-am", "décor du niveau 6"}), 0);
        QCOMPARE(git({"checkout", "-q", "principale"}), 0);
        // principale needs a commit of its own: if it had not moved, git would fast-forward to
        // autre and never call the merge driver.
        LevelStore ours = *mBase;
        ours.setCell(0, 6, 6, 'c');
        QVERIFY(writeBytes(pack, bytesOf(ours)));
        QCOMPARE(git({"commit", "-q", "-am", "une clé au niveau 1"}), 0);
        QString output;
        QCOMPARE(git({"merge", "-q", "--no-edit", "autre"}, &output), 0);
        ours.setLevelDecor(5, 7);
        QCOMPARE(readBytes(pack), bytesOf(ours));

        // One cell changed differently on each branch: the merge stops and says where.
        QCOMPARE(git({"checkout", "-q", "-b", "encore"}), 0);
        // ours now equals the merged commit from which encore starts, so the two branches differ
        // from their common ancestor in the one cell edited below.
        theirs = ours;
        theirs.setCell(1, 8, 8, 'k');
        QVERIFY(writeBytes(pack, bytesOf(theirs)));
        QCOMPARE(git({"commit", "-q", "-am", "un piège"}), 0);
        QCOMPARE(git({"checkout", "-q", "principale"}), 0);
        LevelStore mine = ours;
        mine.setCell(1, 8, 8, 'v');
        QVERIFY(writeBytes(pack, bytesOf(mine)));
        QCOMPARE(git({"commit", "-q", "-am", "une vie"}), 0);
        QVERIFY(git({"merge", "--no-edit", "encore"}, &output) != 0);
        QVERIFY2(output.contains(
                         QStringLiteral("conflit : niveau 2, ligne 9, colonne 9 : BASE Sol, ")),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("OURS Vie, THEIRS Piege")), qPrintable(output));
        // The stopped merge leaves a readable map holding the current branch's value, with no
        // conflict markers inserted into it.
        QCOMPARE(readBytes(pack), bytesOf(mine));
    }

private:
    QString path(const QString &name) const { return mDir.filePath(name); }

    // Deletes the directory and the maps in it when the test object is destroyed.
    QTemporaryDir mDir;
    std::unique_ptr<LevelStore> mBase;
};

// No application object is created. The tests need none, since QProcess can be waited on without
// an event loop.
QTEST_APPLESS_MAIN(TestVersionCommands)
#include "tst_versioncommands.moc"
