// The overview's grid of thumbnails against what a user can feel: opening a map of 1000 levels
// with the overview on show beside reading the file alone, drawing a screen of thumbnails,
// scrolling through all the levels a screen at a time, the cache's size after that, and the
// update of a level's thumbnail and counts after a stroke beside a ReDrawMap.
#include "benchutil.h"
#include "fixtures.h"

#include "document/mapfile.h"
#include "editing/levelcounts.h"
#include "scriptedprompter.h"
#include "shell/pages/levelthumbnailmodel.h"
#include "shell/pages/overviewpage.h"
#include "shell/window/mainwindow.h"
#include "windowparts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Vortalis;
using Vortalis::Testing::overviewPage;
using Vortalis::Testing::ScriptedPrompter;

namespace {

constexpr double kFrameMs = 16.0;

// A folder with the large map (1000 levels, each with walls, objects and a scenario) and a
// window on it, its overview on show.
struct Fixture
{
    Fixture()
    {
        QDir::setCurrent(dir.path());
        QImage sheet(400, 400, QImage::Format_RGB32);
        sheet.fill(Qt::darkGray);
        sheet.save(QStringLiteral("tiles.bmp"), "BMP");
        QString error;
        if (!MapFile::Enregistre(BenchFixtures::largeDocument(), QStringLiteral("large.map"),
                                 &error))
            qFatal("large.map: %s", qPrintable(error));
        window = std::make_unique<MainWindow>(prompter);
        window->endProgram = [] {
        };
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not shown");
        window->readMapFile(QStringLiteral("large"));
        QCoreApplication::processEvents();
    }
    QListView *grid() const { return overviewPage(*window)->grid; }
    LevelThumbnailModel &thumbnails() const { return *window->levelThumbnails(); }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

Fixture &fixture()
{
    return BenchUtil::fixture<Fixture>();
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Each round reads the file alone, then opens it through the window with the overview on show
// and lets it paint; the difference is the window's own work.
void BM_OpenWithOverview(benchmark::State &state)
{
    Fixture &f = fixture();
    LevelStore alone;
    QElapsedTimer timer;
    qint64 windowTotal = 0;
    qint64 aloneTotal = 0;
    qint64 rounds = 0;
    int mostDrawn = 0;
    for (auto _ : state) {
        timer.start();
        if (!MapFile::LoadMap(alone, QStringLiteral("large.map"), {}).accepted())
            state.SkipWithError("the map was not read");
        const qint64 aloneNs = timer.nsecsElapsed();

        const int drawn = f.thumbnails().drawnCount();
        timer.start();
        f.window->readMapFile(QStringLiteral("large"));
        QCoreApplication::processEvents();
        const qint64 windowNs = timer.nsecsElapsed();
        mostDrawn = std::max(mostDrawn, f.thumbnails().drawnCount() - drawn);
        if (f.window->shownPage() != MainWindow::Page::Overview
            || f.window->store().levelCount() != kLevelCapacity)
            state.SkipWithError("the overview of the map is not on show");

        state.SetIterationTime(double(windowNs) / 1e9);
        windowTotal += windowNs;
        aloneTotal += aloneNs;
        ++rounds;
    }
    if (rounds > 0) {
        BenchUtil::timings()["open with overview"] = double(windowTotal) / 1e9 / double(rounds);
        BenchUtil::timings()["LoadMap beside open"] = double(aloneTotal) / 1e9 / double(rounds);
        state.counters["own_ms"] = ms(windowTotal - aloneTotal) / double(rounds);
        state.counters["thumbnails_drawn"] = mostDrawn;
    }
}

// A screen of the grid painted with none of its thumbnails drawn yet.
void BM_ScreenOfThumbnails(benchmark::State &state)
{
    Fixture &f = fixture();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    int drawn = 0;
    for (auto _ : state) {
        f.thumbnails().setTileSheet(f.window->mapEditor().drawingSheet()); // forgets every picture
        const int before = f.thumbnails().drawnCount();
        timer.start();
        f.grid()->viewport()->repaint();
        const qint64 ns = timer.nsecsElapsed();
        drawn = f.thumbnails().drawnCount() - before;
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
    }
    if (rounds > 0) {
        BenchUtil::timings()["screen of thumbnails"] = double(total) / 1e9 / double(rounds);
        state.counters["thumbnails_drawn"] = drawn;
    }
}

// The same screen painted again, every thumbnail in the cache: what the view's own painting
// costs, without a goal of its own.
void BM_ScreenRepaint(benchmark::State &state)
{
    Fixture &f = fixture();
    f.grid()->viewport()->repaint();
    const int drawn = f.thumbnails().drawnCount();
    for (auto _ : state)
        f.grid()->viewport()->repaint();
    if (f.thumbnails().drawnCount() != drawn)
        state.SkipWithError("a thumbnail was drawn again");
}

// From the first level to the last, a screen at a time, every picture new; then the cache.
void BM_ScrollThroughAll(benchmark::State &state)
{
    Fixture &f = fixture();
    QScrollBar *bar = f.grid()->verticalScrollBar();
    QElapsedTimer timer;
    double worst = 0;
    double sum = 0;
    long screens = 0;
    for (auto _ : state) {
        f.thumbnails().setTileSheet(f.window->mapEditor().drawingSheet());
        bar->setValue(0);
        f.grid()->viewport()->repaint();
        qint64 roundNs = 0;
        while (bar->value() < bar->maximum()) {
            timer.start();
            bar->setValue(bar->value() + bar->pageStep());
            f.grid()->viewport()->repaint();
            const qint64 ns = timer.nsecsElapsed();
            worst = std::max(worst, ms(ns));
            sum += ms(ns);
            roundNs += ns;
            ++screens;
        }
        state.SetIterationTime(double(roundNs) / 1e9);
    }
    const ThumbnailCache &cache = f.thumbnails().cache();
    state.counters["screens"] = double(screens) / double(state.iterations());
    state.counters["worst_screen_ms"] = worst;
    state.counters["cache_kB"] = double(cache.totalBytes()) / 1024.0;
    BenchUtil::timings()["worst screen"] = worst / 1e3;
    BenchUtil::timings()["mean screen"] = sum / double(std::max(screens, 1L)) / 1e3;
    BenchUtil::timings()["cache bytes"] = double(cache.totalBytes());
    BenchUtil::timings()["thumbnails drawn in all"] = double(f.thumbnails().drawnCount());
}

// One cell of a stroke on the current level, then what the overview and the level page show
// of it: its thumbnail drawn again and its counts; beside a ReDrawMap of the same level.
void BM_StrokeUpdateBesideReDrawMap(benchmark::State &state)
{
    Fixture &f = fixture();
    MainWindow &w = *f.window;
    const int level = 0;
    w.document().setCurrentLevel(level);
    const QModelIndex row = f.thumbnails().index(level);
    QElapsedTimer timer;
    qint64 updateTotal = 0;
    qint64 redrawTotal = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        const char code = rounds % 2 ? 'e' : ' ';
        w.document().writeCells(level, {{5, 5, code}}, QStringLiteral("trait"));
        timer.start();
        const QPixmap picture = qvariant_cast<QPixmap>(row.data(Qt::DecorationRole));
        const LevelCounts counts = LevelCounts::ofLevel(w.store(), level);
        const qint64 updateNs = timer.nsecsElapsed();
        benchmark::DoNotOptimize(picture.cacheKey());
        benchmark::DoNotOptimize(counts.value(LevelCounts::Enemies));

        timer.start();
        w.mapEditor().ReDrawMap();
        const qint64 redrawNs = timer.nsecsElapsed();
        state.SetIterationTime(double(updateNs) / 1e9);
        updateTotal += updateNs;
        redrawTotal += redrawNs;
        ++rounds;
    }
    if (rounds > 0) {
        BenchUtil::timings()["stroke update"] = double(updateTotal) / 1e9 / double(rounds);
        BenchUtil::timings()["ReDrawMap"] = double(redrawTotal) / 1e9 / double(rounds);
        state.counters["update_us"] = double(updateTotal) / 1e3 / double(rounds);
        state.counters["ReDrawMap_us"] = double(redrawTotal) / 1e3 / double(rounds);
    }
    w.showOverview();
}

void printUnder(const char *what, const std::string &name, double goalMs)
{
    auto &t = BenchUtil::timings();
    if (!t.count(name)) {
        std::printf("goal  %-50s n/a\n", what);
        return;
    }
    const double value = t[name] * 1e3;
    std::printf("goal  %-50s %7.2f ms (goal < %.0f ms) %s\n", what, value, goalMs,
                value < goalMs ? "ok" : "MISSED");
}

} // namespace

BENCHMARK(BM_OpenWithOverview)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<10>);
BENCHMARK(BM_ScreenOfThumbnails)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollThroughAll)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Apply(BenchUtil::iterations<3>);
BENCHMARK(BM_StrokeUpdateBesideReDrawMap)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUtil::Program<QApplication> program(argc, argv);
    if (!program.run())
        return 1;

    auto &t = BenchUtil::timings();
    if (t.count("open with overview") && t.count("LoadMap beside open"))
        t["open's own work"] = t["open with overview"] - t["LoadMap beside open"];
    printUnder("open of 1000 levels: the window's own work", "open's own work", kFrameMs);
    printUnder("a screen of thumbnails drawn", "screen of thumbnails", kFrameMs);
    printUnder("scrolling through 1000 levels: worst new screen", "worst screen", kFrameMs);
    printUnder("scrolling through 1000 levels: mean new screen", "mean screen", kFrameMs);
    if (t.count("cache bytes")) {
        const double mb = t["cache bytes"] / (1024.0 * 1024.0);
        std::printf("goal  %-50s %7.2f MB (goal <= 16 MB) %s\n",
                    "thumbnail cache after 1000 levels", mb, mb <= 16.0 ? "ok" : "MISSED");
    }
    BenchUtil::printRatio("stroke's thumbnail and counts / ReDrawMap", "stroke update", "ReDrawMap",
                          0.1);
    return program.exitCode();
}
