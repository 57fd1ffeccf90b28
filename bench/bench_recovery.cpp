// Keeping the work safe against what it costs the user: how long writing the recovery file of
// the max map holds the UI thread (the copy of the document; the write itself runs on a thread
// of its own), and noticing an outside change of the large map and reading it again against
// the reader alone.
#include "benchutil.h"
#include "fixtures.h"

#include "document/fileops.h"
#include "document/mapfile.h"
#include "document/mapfilewatch.h"
#include "document/recoverystore.h"
#include "editing/document.h"
#include "editing/documentrecovery.h"
#include "scriptedprompter.h"
#include "shell/window/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace Vortalis;

namespace {

void record(const std::string &name, qint64 totalNs, qint64 rounds)
{
    if (rounds > 0)
        BenchUtil::timings()[name] = double(totalNs) / 1e9 / double(rounds);
}

// The UI thread's share of a recovery write of the max map, and the whole write beside it.
void BM_RecoveryWriteMax(benchmark::State &state)
{
    QTemporaryDir temp;
    Document document;
    const LevelStore max = BenchFixtures::maxDocument();
    document.replace([&](LevelStore &store) {
        store = max;
        return true;
    });
    RecoveryStore store(temp.path() + QStringLiteral("/recovery"));
    if (!store.claim(nullptr)) {
        state.SkipWithError("no recovery folder");
        return;
    }
    DocumentRecovery recovery(document, store);
    QSignalSpy written(&recovery, &DocumentRecovery::written);
    QElapsedTimer timer;
    qint64 holdTotal = 0;
    qint64 worstHold = 0;
    qint64 writeTotal = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        document.setDecor(0, int(rounds % 9) + 1);
        timer.start();
        recovery.writeNow();
        const qint64 hold = timer.nsecsElapsed();
        recovery.waitForWrite();
        const qint64 whole = timer.nsecsElapsed();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(hold) / 1e9);
        holdTotal += hold;
        worstHold = std::max(worstHold, hold);
        writeTotal += whole;
        ++rounds;
    }
    if (written.size() != rounds)
        state.SkipWithError("a recovery write failed");
    record("recovery UI hold max", holdTotal, rounds);
    record("recovery worst UI hold max", worstHold, 1);
    record("recovery whole write max", writeTotal, rounds);
    state.counters["worst hold ms"] = double(worstHold) / 1e6;
    state.counters["whole write ms"]
            = double(writeTotal) / 1e6 / double(std::max<qint64>(rounds, 1));
}

// A map rewritten by another program while open and unchanged in the window: the watch's
// check and the window's reading it again beside LoadMap alone on the same file, in turn.
// Argument 0: the large map or the max map; argument 1: the overview on show, or the map page
// of a level, which stays on show and so is drawn again.
void BM_Reload(benchmark::State &state)
{
    const bool max = state.range(0) == 1;
    const bool mapPage = state.range(1) == 1;
    const std::string name = std::string(max ? "max" : "large")
            + (mapPage ? " with its map page" : " with the overview");
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QImage sheet(400, 400, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    sheet.save(QStringLiteral("tiles.bmp"), "BMP");
    const QByteArray large = MapFile::serialize(max ? BenchFixtures::maxDocument()
                                                    : BenchFixtures::largeDocument());
    if (!FileOps::writeFile(QStringLiteral("large.map"), large, nullptr)) {
        state.SkipWithError("large.map not written");
        return;
    }
    Testing::ScriptedPrompter prompter;
    MainWindow window(prompter);
    window.endProgram = [] {
    };
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qWarning("the window was not shown");
    window.openStartUpMap(QStringLiteral("large.map"));
    if (mapPage)
        window.onNodeClicked(QStringLiteral("Map 500"));
    window.mapFileWatch()->setSettleDelay(1 << 30); // the benchmark calls the check itself
    LevelStore alone;
    QElapsedTimer timer;
    qint64 reloadTotal = 0;
    qint64 aloneTotal = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        // Another program's atomic write: a new file in the old one's place.
        FileOps::writeFile(QStringLiteral("large.map"), large, nullptr);
        timer.start();
        MapFile::LoadMap(alone, QStringLiteral("large.map"), {});
        const qint64 aloneNs = timer.nsecsElapsed();
        timer.start();
        if (window.mapFileWatch()->changedOnDisk())
            window.onMapChangedOutside();
        QCoreApplication::processEvents();
        const qint64 reloadNs = timer.nsecsElapsed();
        state.SetIterationTime(double(reloadNs) / 1e9);
        reloadTotal += reloadNs;
        aloneTotal += aloneNs;
        ++rounds;
        if (window.store().levelCount() != kLevelCapacity
            || window.shownPage() != (mapPage ? MainWindow::Page::Map : MainWindow::Page::Overview)
            || window.mapFileWatch()->changedOnDisk())
            state.SkipWithError("the map was not read again");
    }
    record("reload " + name, reloadTotal, rounds);
    record("LoadMap beside reload " + name, aloneTotal, rounds);
}

} // namespace

BENCHMARK(BM_RecoveryWriteMax)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<8>);
BENCHMARK(BM_Reload)->Args({0, 0})->Args({0, 1})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reload)
        ->Args({1, 1})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<10>);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    BenchUtil::Program<QApplication> program(argc, argv);
    if (!program.run())
        return 1;
    auto &t = BenchUtil::timings();
    // The hold is held against one frame.
    t["one frame"] = 0.016;
    BenchUtil::printRatio("recovery worst UI hold max / one frame", "recovery worst UI hold max",
                          "one frame", 1.0);
    if (t.count("recovery whole write max"))
        std::printf("recovery whole write max (off the UI thread): %.1f ms\n",
                    t["recovery whole write max"] * 1e3);
    for (const char *name :
         {"large with the overview", "large with its map page", "max with its map page"}) {
        const std::string measured = std::string("reload ") + name;
        BenchUtil::printRatio((measured + " / LoadMap").c_str(), measured,
                              "LoadMap beside " + measured, 1.2);
    }
    return program.exitCode();
}
