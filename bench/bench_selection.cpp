// Selected cells against ReDrawMap: one step of dragging a whole-level selection by a cell (the
// floating block and its outline following the pointer), alone and with the paint it asks
// for; the whole move at the release, its step alone and with its redraw and paint; and a
// whole level copied to the clipboard and pasted back.
#include "benchutil.h"
#include "fixtures.h"

#include "document/levelstore.h"
#include "editing/document.h"
#include "editing/mappage.h"
#include "editing/mappaste.h"
#include "editing/maptoolcontroller.h"
#include "scriptedprompter.h"
#include "shell/window/mainwindow.h"
#include "windowparts.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace Vortalis;
using Vortalis::Testing::action;

namespace {

QPointF centreOf(int column, int row)
{
    return QPointF(20 * column + 10, 20 * row + 10);
}

// A shown main window on the map page of a level that uses many codes and breaks no rule, so
// that no message box interrupts a redraw.
struct Window
{
    Window()
    {
        QDir::setCurrent(dir.path()); // no tiles.bmp: the built-in sheet
        window = std::make_unique<MainWindow>(prompter);
        window->endProgram = [] {
        };
        window->document().replace([](LevelStore &store) {
            BenchFixtures::fillBusyLevel(store, 0);
            // Level 2, alike, takes the steps timed without a redraw: the map page draws only
            // the level on show.
            store.setLevelCount(2);
            store.CopyLevel(0, 1);
            return true;
        });
        window->show();
        window->onNodeClicked(QStringLiteral("Map 1"));
        QCoreApplication::processEvents();
        if (prompter.messages.size() > 1) // the missing tiles.bmp
            qFatal("the bench level breaks a rule");
    }

    QTemporaryDir dir;
    Testing::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

Window &window()
{
    return BenchUtil::fixture<Window>();
}

void BM_ReDrawMap(benchmark::State &state)
{
    Window &w = window();
    BenchUtil::timeEach(state, "ReDrawMap", [&] { w.window->mapEditor().ReDrawMap(); });
    QCoreApplication::processEvents();
}

void BM_ReDrawMapPainted(benchmark::State &state)
{
    Window &w = window();
    BenchUtil::timeEach(state, "ReDrawMap, painted", [&] {
        w.window->mapEditor().ReDrawMap();
        QCoreApplication::processEvents();
    });
}

// The whole grid selected and dragged from its middle, one cell and two cells to the right in
// turn, so that the block floats at every step.
void dragSteps(benchmark::State &state, const std::string &name, bool paint)
{
    Window &w = window();
    MainWindow &m = *w.window;
    m.mapEditor().selectAllCells();
    m.mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, centreOf(15, 12));
    bool flip = false;
    BenchUtil::timeEach(state, name, [&] {
        flip = !flip;
        m.mapEditor().Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier,
                                     centreOf(flip ? 16 : 17, 12));
        if (paint)
            QCoreApplication::processEvents();
    });
    if (!m.mapEditor().mapPage()->preview().floatingCells())
        state.SkipWithError("no block floated");
    m.mapEditor().mapTools()->cancel();
    QCoreApplication::processEvents();
}

void BM_DragWholeSelection(benchmark::State &state)
{
    dragSteps(state, "drag of 32 x 24 cells by one", false);
}

void BM_DragWholeSelectionPainted(benchmark::State &state)
{
    dragSteps(state, "drag of 32 x 24 cells by one, painted", true);
}

// The step of a move of the whole grid by one cell, as the release makes it, without the
// redraw (the status of the level follows it all the same); undone outside the timing, so
// that every round moves the same cells.
void BM_MoveStep(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Window &w = window();
    Document &document = w.window->document();
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        document.beginStroke();
        document.moveCells(1, QRect(0, 0, kColumnCount, kRowCount), QPoint(1, 0));
        document.endStroke();
        const auto t1 = Clock::now();
        document.undo();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    if (rounds > 0)
        BenchUtil::timings()["move step of 32 x 24 cells"] = total / double(rounds);
    QCoreApplication::processEvents();
}

// The whole move at the release: its step, the redraw with its check, and the paint.
void BM_MoveAtRelease(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Window &w = window();
    MainWindow &m = *w.window;
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        m.mapEditor().selectAllCells();
        m.mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, centreOf(15, 12));
        m.mapEditor().Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier, centreOf(16, 12));
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        m.mapEditor().Pict_MouseUp(2, Qt::LeftButton, Qt::NoModifier, centreOf(16, 12));
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        m.undoStep();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    if (rounds > 0)
        BenchUtil::timings()["move at the release, painted"] = total / double(rounds);
    m.mapEditor().mapTools()->cancel();
    QCoreApplication::processEvents();
}

// Copier of the whole level, then Coller and the step that places it into the second level,
// without the redraw that follows a paste (which is a ReDrawMap).
void BM_CopyPasteWholeLevel(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Window &w = window();
    MainWindow &m = *w.window;
    Document &document = m.document();
    m.mapEditor().selectAllCells();
    double total = 0;
    long rounds = 0;
    bool placed = true;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        m.mapEditor().copyCells();
        m.mapEditor().pasteCells();
        const QRect landed
                = document.pasteCells(1, QPoint(1, 0), m.mapEditor().pendingPaste().block());
        const auto t1 = Clock::now();
        placed = placed && landed == QRect(1, 0, 31, 24);
        document.undo();
        m.mapEditor().selectAllCells();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    if (!placed)
        state.SkipWithError("the level was not pasted");
    if (rounds > 0)
        BenchUtil::timings()["copy and paste of a level"] = total / double(rounds);
    m.mapEditor().mapTools()->cancel();
    QCoreApplication::processEvents();
}

// A flip or a quarter turn of the whole grid selected, as the item does it: the step with its
// redraw and check, and the paint; undone outside the timing.
void transformRounds(benchmark::State &state, const char *item, const QString &step,
                     const std::string &name)
{
    using Clock = std::chrono::steady_clock;
    Window &w = window();
    MainWindow &m = *w.window;
    double total = 0;
    long rounds = 0;
    bool changed = true;
    for (auto _ : state) {
        m.mapEditor().selectAllCells();
        QCoreApplication::processEvents();
        const auto t0 = Clock::now();
        action(m, item)->trigger();
        QCoreApplication::processEvents();
        const auto t1 = Clock::now();
        changed = changed && m.document().undoStack()->undoText().startsWith(step);
        m.undoStep();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    if (!changed)
        state.SkipWithError("the cells did not change");
    if (rounds > 0)
        BenchUtil::timings()[name] = total / double(rounds);
    m.mapEditor().mapTools()->cancel();
    QCoreApplication::processEvents();
}

void BM_FlipWholeSelection(benchmark::State &state)
{
    transformRounds(state, "mnuRetournerH", QStringLiteral("retournement"),
                    "flip of 32 x 24 cells, painted");
}

// Turned, the block is cut to the grid's 24 rows, and the user is told so.
void BM_TurnWholeSelection(benchmark::State &state)
{
    transformRounds(state, "mnuPivoter", QStringLiteral("rotation"),
                    "turn of 32 x 24 cells, painted");
}

BENCHMARK(BM_ReDrawMap)->UseManualTime()->Apply(BenchUtil::minTime<1.0>);
BENCHMARK(BM_ReDrawMapPainted)->UseManualTime()->Apply(BenchUtil::minTime<1.0>);
BENCHMARK(BM_DragWholeSelection)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_DragWholeSelectionPainted)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_MoveStep)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_MoveAtRelease)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_CopyPasteWholeLevel)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_FlipWholeSelection)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_TurnWholeSelection)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);

void printUnder(const char *what, const std::string &measured, double seconds)
{
    auto &t = BenchUtil::timings();
    if (!t.count(measured)) {
        std::printf("time  %-50s n/a\n", what);
        return;
    }
    std::printf("time  %-50s %6.3f ms (goal < %.0f ms) %s\n", what, t[measured] * 1e3,
                seconds * 1e3, t[measured] < seconds ? "ok" : "MISSED");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUtil::Program<QApplication> program(argc, argv);
    if (!program.run())
        return 1;

    constexpr double frame = 0.016;
    BenchUtil::printRatio("drag of 32 x 24 cells by one / ReDrawMap",
                          "drag of 32 x 24 cells by one", "ReDrawMap", 1.0 / 20);
    printUnder("the same, painted", "drag of 32 x 24 cells by one, painted", frame);
    // Told, not promised: at the release the step always comes with a ReDrawMap, and the two
    // together are timed below.
    auto &t = BenchUtil::timings();
    if (t.count("move step of 32 x 24 cells") && t.count("ReDrawMap") && t["ReDrawMap"] > 0)
        std::printf("ratio %-50s %6.2f\n", "move step of 32 x 24 cells / ReDrawMap",
                    t["move step of 32 x 24 cells"] / t["ReDrawMap"]);
    printUnder("move at the release, redrawn and painted", "move at the release, painted", frame);
    BenchUtil::printRatio("copy and paste of a level / ReDrawMap", "copy and paste of a level",
                          "ReDrawMap", 1.0);
    printUnder("flip of 32 x 24 cells, redrawn and painted", "flip of 32 x 24 cells, painted",
               frame);
    printUnder("turn of 32 x 24 cells, redrawn and painted", "turn of 32 x 24 cells, painted",
               frame);
    return program.exitCode();
}
