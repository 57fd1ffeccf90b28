// The map page against the floor of the same work: ReDrawMap (outer-wall repair, count, the
// 768 cells drawn into the back image, the repaint scheduled) beside a bare loop that draws the
// same 768 sheet cells into an image of the same kind; and one painting mouse move beside a
// ReDrawMap.
#include "benchutil.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "editing/levelrenderer.h"
#include "editing/levelstatus.h"
#include "editing/mappage.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"
#include "scriptedprompter.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

using namespace Vortalis;

namespace {

// A shown main window on the map page of a level that uses every code and breaks no rule, so
// that no message box interrupts the redraw.
struct Window
{
    Window()
    {
        QDir::setCurrent(dir.path()); // no tiles.bmp: the built-in sheet
        window = std::make_unique<MainWindow>(prompter);
        window->endProgram = [] {
        };
        LevelStore &store = window->store();
        const QByteArray codes(" mveETcpt kGbf-1234g");
        for (int row = 1; row < kRowCount - 1; ++row) {
            QByteArray text;
            for (int column = 0; column < kColumnCount; ++column)
                text += (row % 4 == 0) ? codes.at((row + column) % 10) : ' ';
            store.setMapRow(0, row, text);
        }
        store.setMapRow(0, 3, "m    b    1    2    3    4      m");
        store.setLevelDecor(0, 2);
        window->show();
        window->showPage(2);
        window->ReDrawMap();
        QCoreApplication::processEvents();
        if (!prompter.messages.isEmpty() && prompter.messages.size() > startUpMessages())
            qFatal("the bench level breaks a rule");
    }
    int startUpMessages() const { return 1; } // the missing tiles.bmp

    QTemporaryDir dir;
    Testing::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

// Made on first use and gone before the application object.
std::unique_ptr<Window> &windowHolder()
{
    static std::unique_ptr<Window> w;
    return w;
}

Window &window()
{
    if (!windowHolder())
        windowHolder() = std::make_unique<Window>();
    return *windowHolder();
}

// The two are timed in turn within each iteration, so that a change in the machine's load
// falls on both alike.
void BM_ReDrawMapBesideBareLoop(benchmark::State &state)
{
    Window &w = window();
    const LevelStore &store = w.window->store();
    std::array<int, kRowCount * kColumnCount> cells{};
    for (int row = 0; row < kRowCount; ++row)
        for (int column = 0; column < kColumnCount; ++column)
            cells[row * kColumnCount + column] = LevelRenderer::sheetCellAt(store, 0, row, column);
    const TileSheet &sheet = w.window->mapPage->sheetFor(w.window->drawingSheet());
    QImage target = w.window->mapPage->backImage().copy();

    using Clock = std::chrono::steady_clock;
    double redraw = 0;
    double bare = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.window->ReDrawMap();
        const auto t1 = Clock::now();
        {
            QPainter painter(&target);
            for (int i = 0; i < kRowCount * kColumnCount; ++i)
                painter.drawImage(QPoint((i % kColumnCount) * 20, (i / kColumnCount) * 20),
                                  sheet.image(), TileSheet::cellRect(cells[i]));
        }
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(target.constBits());
        redraw += std::chrono::duration<double>(t1 - t0).count();
        bare += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        ++rounds;
    }
    if (rounds > 0) {
        BenchUtil::timings()["ReDrawMap"] = redraw / double(rounds);
        BenchUtil::timings()["bare cell loop"] = bare / double(rounds);
        state.counters["ReDrawMap_us"] = redraw / double(rounds) * 1e6;
        state.counters["bare_loop_us"] = bare / double(rounds) * 1e6;
    }
    QCoreApplication::processEvents();
}

void BM_PaintingMove(benchmark::State &state)
{
    Window &w = window();
    LevelStore &store = w.window->store();
    store.BrushDensity = 8;
    store.Brush = 'e';
    bool flip = false;
    BenchUtil::timeEach(state, "painting move", [&] {
        // Two cells in turn, so that every move paints.
        flip = !flip;
        w.window->Pict_MouseMove(2, 1, Qt::NoModifier, QPointF(flip ? 305 : 325, 205));
    });
    store.LastCellX = -1;
    store.LastCellY = -1;
    QCoreApplication::processEvents();
}

// The status of the painted level after one more cell, a cell that changes what the level
// breaks each time (a second bonus comes and goes), so that the status has news to tell.
void BM_StatusAfterStroke(benchmark::State &state)
{
    Window &w = window();
    LevelStore &store = w.window->store();
    LevelStatus status(store);
    const char before = store.cell(0, 5, 5);
    bool bonus = false;
    BenchUtil::timeEach(state, "status after a stroke", [&] {
        bonus = !bonus;
        store.setCell(0, 5, 5, bonus ? 'b' : ' ');
        status.levelCellsChanged(0);
    });
    store.setCell(0, 5, 5, before);
}

BENCHMARK(BM_ReDrawMapBesideBareLoop)->UseManualTime()->MinTime(2.0);
BENCHMARK(BM_PaintingMove)->UseManualTime()->MinTime(0.5);
BENCHMARK(BM_StatusAfterStroke)->UseManualTime()->MinTime(0.5);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windowHolder().reset();

    BenchUtil::printRatio("ReDrawMap / bare loop of 768 cells", "ReDrawMap", "bare cell loop", 1.5);
    BenchUtil::printRatio("painting move / ReDrawMap", "painting move", "ReDrawMap", 1.0 / 20);
    BenchUtil::printRatio("status after a stroke / ReDrawMap", "status after a stroke", "ReDrawMap",
                          1.0 / 20);
    return 0;
}
