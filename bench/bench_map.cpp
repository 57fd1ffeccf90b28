// The map page against the floor of the same work: ReDrawMap (outer-wall repair, count, the
// 768 cells drawn into the back image, the repaint scheduled) beside a bare loop that draws the
// same 768 sheet cells into an image of the same kind; one painting mouse move, the fill of a
// whole level and one move of a dragged rectangle beside a ReDrawMap; the move with the paint
// it causes also beside a ReDrawMap with its paint; the marks of a level's findings drawn over
// the whole page within a millisecond.
#include "benchutil.h"
#include "fixtures.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "editing/document.h"
#include "editing/levelrenderer.h"
#include "editing/levelstatus.h"
#include "editing/mappage.h"
#include "editing/maptoolcontroller.h"
#include "editing/tilesheet.h"
#include "editing/tilesheetgenerator.h"
#include "scriptedprompter.h"
#include "shell/window/mainwindow.h"
#include "windowparts.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>

using Vortalis::Testing::action;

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
        window->document().replace([](LevelStore &store) {
            BenchFixtures::fillBusyLevel(store, 0);
            return true;
        });
        window->show();
        window->showPage(MainWindow::Page::Map);
        window->mapEditor().ReDrawMap();
        QCoreApplication::processEvents();
        if (!prompter.messages.isEmpty() && prompter.messages.size() > startUpMessages())
            qFatal("the bench level breaks a rule");
    }
    int startUpMessages() const { return 1; } // the missing tiles.bmp

    QTemporaryDir dir;
    Testing::ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

Window &window()
{
    return BenchUtil::fixture<Window>();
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
    const TileSheet &sheet
            = w.window->mapEditor().mapPage()->sheetFor(w.window->mapEditor().drawingSheet());
    QImage target = w.window->mapEditor().mapPage()->backImage().copy();

    using Clock = std::chrono::steady_clock;
    double redraw = 0;
    double bare = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.window->mapEditor().ReDrawMap();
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
    Document &document = w.window->document();
    document.setBrushDensity(8);
    document.setBrush('e');
    bool flip = false;
    // One stroke, as between a press and its release.
    w.window->document().beginStroke();
    BenchUtil::timeEach(state, "painting move", [&] {
        // Two cells in turn, so that every move paints.
        flip = !flip;
        w.window->mapEditor().Pict_MouseMove(2, 1, Qt::NoModifier, QPointF(flip ? 305 : 325, 205));
    });
    document.endStroke();
    w.window->mapEditor().mapTools()->freeHandTool().cancel();
    QCoreApplication::processEvents();
}

// Undo of a stroke of 50 cells, in turn with its redo, on a document that no window shows:
// what the step itself costs, beside the ReDrawMap above.
void BM_UndoStroke(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Document document;
    document.replace([](LevelStore &store) {
        store.blankAll();
        store.setLevelCount(1);
        return true;
    });
    std::vector<Document::CellWrite> writes;
    for (int i = 0; i < 50; ++i)
        writes.push_back({qint8(1 + i / 30), qint8(1 + i % 30), 'e'});
    document.beginStroke();
    for (const Document::CellWrite &write : writes)
        document.writeCells(0, {write}, Document::stepName(Document::Painting));
    document.endStroke();
    bool undone = true;
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        undone = document.undo() && undone;
        const auto t1 = Clock::now();
        document.redo();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
    }
    if (!undone || document.undoStack()->count() != 1)
        state.SkipWithError("the stroke was not one step, or its undo was refused");
    if (rounds > 0)
        BenchUtil::timings()["undo of a stroke"] = total / double(rounds);
}

// Counts the paints of the map page, to show that a timed move did paint its outline.
class PaintCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    long paints = 0;
};

void BM_FillWholeLevel(benchmark::State &state)
{
    Window &w = window();
    Document &document = w.window->document();
    const LevelStore &store = document.store();
    // Level 1 holds one code in all 768 cells; each fill gives every cell the other code.
    std::vector<CellWrite> floor;
    for (int row = 0; row < kRowCount; ++row)
        for (int column = 0; column < kColumnCount; ++column)
            floor.push_back({qint8(row), qint8(column), ' '});
    document.writeCells(1, floor, QString());
    document.setCurrentLevel(1);
    document.setBrushDensity(8);
    action(*w.window, "mnuFormeRemplissage")->trigger();
    bool guards = false;
    BenchUtil::timeEach(state, "fill of 768 cells", [&] {
        guards = !guards;
        document.setBrush(guards ? 'e' : ' ');
        w.window->mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, QPointF(305, 205));
    });
    if (store.cell(1, 23, 31) != store.Brush)
        state.SkipWithError("the fill did not reach the far corner");
    action(*w.window, "mnuFormeMainLevee")->trigger();
    document.setCurrentLevel(0);
    document.setBrush('e');
}

// ReDrawMap followed by the paint of the page it asks for.
void BM_ReDrawMapPainted(benchmark::State &state)
{
    Window &w = window();
    BenchUtil::timeEach(state, "ReDrawMap, painted", [&] {
        w.window->mapEditor().ReDrawMap();
        QCoreApplication::processEvents();
    });
}

// A rectangle from cell (1, 1) whose free corner goes between cells (22, 30) and (21, 29): its
// outline runs round most of the map, clear of the letters. With `paint`, each move is followed
// by the paint it asks for.
void shapeMoves(benchmark::State &state, const char *item, const std::string &name, bool paint)
{
    Window &w = window();
    MapPage *page = w.window->mapEditor().mapPage();
    PaintCounter counter;
    page->installEventFilter(&counter);
    action(*w.window, item)->trigger();
    w.window->mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, QPointF(25, 25));
    QCoreApplication::processEvents();
    counter.paints = 0;
    bool flip = false;
    long moves = 0;
    BenchUtil::timeEach(state, name, [&] {
        flip = !flip;
        w.window->mapEditor().Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier,
                                             QPointF(flip ? 605 : 585, flip ? 445 : 425));
        if (paint)
            QCoreApplication::processEvents();
        ++moves;
    });
    state.counters["paints_per_move"] = moves > 0 ? double(counter.paints) / double(moves) : 0;
    page->removeEventFilter(&counter);
    w.window->mapEditor().mapTools()->cancel();
    action(*w.window, "mnuFormeMainLevee")->trigger();
    QCoreApplication::processEvents();
}

void BM_RectanglePreviewMove(benchmark::State &state)
{
    shapeMoves(state, "mnuFormeRectangle", "rectangle preview move", false);
}

void BM_RectanglePreviewMovePainted(benchmark::State &state)
{
    shapeMoves(state, "mnuFormeRectangle", "rectangle preview move, painted", true);
}

// A line's cells are outlined one by one: some fifty of them across the map.
void BM_LinePreviewMove(benchmark::State &state)
{
    shapeMoves(state, "mnuFormeLigne", "line preview move", false);
}

void BM_LinePreviewMovePainted(benchmark::State &state)
{
    shapeMoves(state, "mnuFormeLigne", "line preview move, painted", true);
}

void BM_HollowRectanglePreviewMove(benchmark::State &state)
{
    shapeMoves(state, "mnuFormeRectangleVide", "hollow rectangle preview move", false);
}

void BM_HollowRectanglePreviewMovePainted(benchmark::State &state)
{
    shapeMoves(state, "mnuFormeRectangleVide", "hollow rectangle preview move, painted", true);
}

// The status of the painted level after one more cell, a cell that changes what the level
// breaks each time (a second bonus comes and goes), so that the status has news to tell.
void BM_StatusAfterStroke(benchmark::State &state)
{
    Window &w = window();
    // A copy of the document with a status of its own: the check alone, without the history.
    LevelStore store = w.window->store();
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

// A stroke as the user paints it: the press, twenty cells dragged over, the release with its
// redraw and rule check, and the paint of the page; it is taken back, untimed, after each round.
void BM_StrokeRepaintStatus(benchmark::State &state)
{
    Window &w = window();
    MainWindow &window = *w.window;
    window.document().setBrushDensity(8);
    window.document().setBrush('m');
    const int shown = int(w.prompter.messages.size());
    double total = 0;
    long rounds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Row 2 holds floor alone; walls there break no rule.
        window.mapEditor().Pict_MouseDown(2, Qt::LeftButton, Qt::NoModifier, QPointF(45, 45));
        for (int column = 3; column <= 22; ++column)
            window.mapEditor().Pict_MouseMove(2, Qt::LeftButton, Qt::NoModifier,
                                              QPointF(20 * column + 5, 45));
        window.mapEditor().Pict_MouseUp(2, Qt::LeftButton, Qt::NoModifier, QPointF(445, 45));
        QCoreApplication::processEvents();
        const double seconds
                = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        ++rounds;
        window.undoStep();
        QCoreApplication::processEvents();
    }
    if (int(w.prompter.messages.size()) != shown)
        state.SkipWithError("the stroke broke a rule");
    if (rounds > 0)
        BenchUtil::timings()["stroke, repaint and status"] = total / double(rounds);
}

// The marks of a busy level's findings drawn over the whole map page, as after a redraw: two
// rows of enemies over the limit, a band over a shared column with its cells, warnings and the
// cell picked out. Two such sets in turn, so that every round paints them afresh.
void BM_MarksDrawn(benchmark::State &state)
{
    Window &w = window();
    MapPage *page = w.window->mapEditor().mapPage();
    MapMarks marks[2];
    for (int k = 0; k < 2; ++k) {
        for (int row = 5 + k; row <= 6 + k; ++row)
            for (int column = 1; column <= 30; ++column)
                marks[k].problemCells.push_back(QPoint(column, row));
        for (int row = 1; row <= 22; row += 3)
            marks[k].problemCells.push_back(QPoint(12 + k, row));
        marks[k].bandColumns = 1u << (12 + k);
        for (int column = 20; column <= 29; ++column)
            marks[k].warningCells.push_back(QPoint(column, 19 + k));
        marks[k].highlight = QPoint(1, 5 + k);
    }
    int round = 0;
    BenchUtil::timeEach(state, "marks drawn", [&] {
        page->showMarks(marks[++round % 2]);
        page->repaint();
    });
    page->showMarks({});
    page->repaint();
}

BENCHMARK(BM_ReDrawMapBesideBareLoop)->UseManualTime()->Apply(BenchUtil::minTime<2.0>);
BENCHMARK(BM_PaintingMove)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_UndoStroke)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_FillWholeLevel)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_ReDrawMapPainted)->UseManualTime()->Apply(BenchUtil::minTime<1.0>);
BENCHMARK(BM_RectanglePreviewMove)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_RectanglePreviewMovePainted)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_LinePreviewMove)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_LinePreviewMovePainted)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_HollowRectanglePreviewMove)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_HollowRectanglePreviewMovePainted)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_StatusAfterStroke)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_MarksDrawn)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);
BENCHMARK(BM_StrokeRepaintStatus)->UseManualTime()->Apply(BenchUtil::minTime<0.5>);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUtil::Program<QApplication> program(argc, argv);
    if (!program.run())
        return 1;

    BenchUtil::printRatio("ReDrawMap / bare loop of 768 cells", "ReDrawMap", "bare cell loop", 1.5);
    BenchUtil::printRatio("painting move / ReDrawMap", "painting move", "ReDrawMap", 1.0 / 20);
    BenchUtil::printRatio("undo of a stroke / ReDrawMap", "undo of a stroke", "ReDrawMap",
                          1.0 / 20);
    BenchUtil::printRatio("fill of a whole level / ReDrawMap", "fill of 768 cells", "ReDrawMap",
                          1.0);
    BenchUtil::printRatio("rectangle preview move / ReDrawMap", "rectangle preview move",
                          "ReDrawMap", 1.0 / 20);
    BenchUtil::printRatio("the same, both painted", "rectangle preview move, painted",
                          "ReDrawMap, painted", 1.0 / 20);
    BenchUtil::printRatio("line preview move / ReDrawMap", "line preview move", "ReDrawMap",
                          1.0 / 20);
    BenchUtil::printRatio("the same, both painted", "line preview move, painted",
                          "ReDrawMap, painted", 1.0 / 20);
    BenchUtil::printRatio("hollow rectangle preview move / ReDrawMap",
                          "hollow rectangle preview move", "ReDrawMap", 1.0 / 20);
    BenchUtil::printRatio("the same, both painted", "hollow rectangle preview move, painted",
                          "ReDrawMap, painted", 1.0 / 20);
    BenchUtil::printGoal("rule status of one level after a stroke", "status after a stroke", 10e-6);
    BenchUtil::printGoal("the marks of the findings drawn over the map page", "marks drawn", 1e-3);
    BenchUtil::printGoal("a stroke, its repaint and its status", "stroke, repaint and status",
                         16e-3);
    return program.exitCode();
}
