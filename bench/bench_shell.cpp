// The editor window against the work it cannot avoid: opening a map through the window
// against the reader alone, listing scenario nodes for growing documents, and start-up against
// an empty main window of the same size (time in this process, peak memory in child processes).
#include "benchutil.h"
#include "fixtures.h"

#include "document/mapfile.h"
#include "scriptedprompter.h"
#include "shell/fichiers.h"
#include "shell/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Vortalis;
using Vortalis::Testing::ScriptedPrompter;

namespace {

void record(benchmark::State &state, const std::string &name, qint64 totalNs, qint64 rounds)
{
    if (rounds > 0)
        BenchUtil::timings()[name] = double(totalNs) / 1e9 / double(rounds);
    state.counters["rounds"] = double(rounds);
}

void writeTiles()
{
    QImage sheet(400, 400, QImage::Format_RGB32);
    sheet.fill(Qt::darkGray);
    sheet.save(QStringLiteral("tiles.bmp"), "BMP");
}

// A working folder with the two map files and a tile sheet, and one window on it.
struct Fixture
{
    Fixture()
    {
        QDir::setCurrent(dir.path());
        writeTiles();
        QString error;
        if (!MapFile::Enregistre(BenchFixtures::maxDocument(), QStringLiteral("max.map"), &error))
            qFatal("max.map: %s", qPrintable(error));
        if (!MapFile::Enregistre(BenchFixtures::largeDocument(), QStringLiteral("large.map"),
                                 &error))
            qFatal("large.map: %s", qPrintable(error));
        window = std::make_unique<MainWindow>(prompter);
        window->endProgram = [] {};
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not shown");
    }
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

std::unique_ptr<Fixture> &fixtureHolder()
{
    static std::unique_ptr<Fixture> f;
    return f;
}

Fixture &fixture()
{
    auto &f = fixtureHolder();
    if (!f)
        f = std::make_unique<Fixture>();
    return *f;
}

void openThroughWindow(benchmark::State &state, const QString &name)
{
    Fixture &f = fixture();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        f.prompter.answer(Prompter::Answer::Ok);
        f.prompter.onDialog([name](QDialog &dialog) {
            auto &chooser = dynamic_cast<Fichiers &>(dialog);
            chooser.Text1->setText(name);
            chooser.Command1[0]->click();
            return chooser.result();
        });
        timer.start();
        f.window->mnuFile_Click(1);
        QCoreApplication::processEvents(); // the tree lays itself out and paints
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
        if (f.window->store().levelCount() != kLevelCapacity
            || !f.window->node(MainWindow::scenarioKey(kLevelCapacity)))
            state.SkipWithError("the map was not opened");
    }
    record(state, "window open " + name.toStdString(), total, rounds);
}

void loadAlone(benchmark::State &state, const QString &name)
{
    fixture();
    LevelStore store;
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        timer.start();
        const auto result = MapFile::LoadMap(store, name + QStringLiteral(".map"), {});
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
        if (!result.accepted())
            state.SkipWithError("the map was not read");
    }
    record(state, "LoadMap " + name.toStdString(), total, rounds);
}

void BM_OpenMaxThroughWindow(benchmark::State &state)
{
    openThroughWindow(state, QStringLiteral("max"));
}
void BM_LoadMapMax(benchmark::State &state)
{
    loadAlone(state, QStringLiteral("max"));
}
void BM_OpenLargeThroughWindow(benchmark::State &state)
{
    openThroughWindow(state, QStringLiteral("large"));
}
void BM_LoadMapLarge(benchmark::State &state)
{
    loadAlone(state, QStringLiteral("large"));
}

// Listing the scenario nodes of n levels: linear in n, not quadratic.
void BM_ScenarioNodes(benchmark::State &state)
{
    Fixture &f = fixture();
    const int levels = int(state.range(0));
    MainWindow &w = *f.window;
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.clearDocument();
        w.beginTreeBatch();
        for (int i = 0; i < levels; ++i) {
            w.MarkerNouvNiv();
            w.store().setLevelScenar(i, 1);
        }
        w.endTreeBatch();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        timer.start();
        w.rebuildScenarioNodes();
        QCoreApplication::processEvents();
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
    }
    record(state, "scenario nodes " + std::to_string(levels), total, rounds);
}

// Start-up to the first shown window, and the same for an empty main window of that size.
void BM_StartUpEditor(benchmark::State &state)
{
    fixture();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        ScriptedPrompter prompter;
        timer.start();
        {
            MainWindow window(prompter);
            window.endProgram = [] {};
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                qWarning("the window was not shown");
            total += timer.nsecsElapsed();
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        }
        ++rounds;
        if (!prompter.messages.isEmpty())
            state.SkipWithError("start-up showed a message");
    }
    record(state, "start-up editor", total, rounds);
}

void BM_StartUpEmptyWindow(benchmark::State &state)
{
    fixture();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        timer.start();
        {
            QMainWindow window;
            window.resize(800, 540);
            window.show();
            if (!QTest::qWaitForWindowExposed(&window))
                qWarning("the window was not shown");
            total += timer.nsecsElapsed();
            state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        }
        ++rounds;
    }
    record(state, "start-up empty window", total, rounds);
}

// Peak resident memory of this process, in kB.
long peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Child mode: start one window in a fresh process, show it, and print the peak memory.
int runChild(const QString &which, int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    writeTiles();
    ScriptedPrompter prompter;
    std::unique_ptr<QMainWindow> window;
    if (which == QLatin1String("editor")) {
        auto *editor = new MainWindow(prompter);
        editor->endProgram = [] {};
        window.reset(editor);
    } else {
        window = std::make_unique<QMainWindow>();
        window->resize(800, 540);
    }
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the window was not shown");
    QCoreApplication::processEvents();
    std::printf("%ld\n", peakResidentKb());
    return 0;
}

long childPeak(const QString &program, const QString &which)
{
    QProcess child;
    child.start(program, {QStringLiteral("--child=") + which});
    if (!child.waitForFinished(60000))
        return -1;
    return child.readAllStandardOutput().trimmed().toLong();
}

void reportPeakMemory(const QString &program)
{
    // The median of a few runs of each, so that one slow start does not decide.
    auto median = [&program](const QString &which) {
        std::vector<long> runs;
        for (int i = 0; i < 5; ++i)
            runs.push_back(childPeak(program, which));
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    };
    const long editor = median(QStringLiteral("editor"));
    const long empty = median(QStringLiteral("empty"));
    if (editor <= 0 || empty <= 0) {
        std::printf("ratio %-50s n/a\n", "peak memory editor / empty window");
        return;
    }
    const double r = double(editor) / double(empty);
    std::printf("peak memory: editor %ld kB, empty window %ld kB\n", editor, empty);
    std::printf("ratio %-50s %6.2f (goal <= %.2f) %s\n", "peak memory editor / empty window", r,
                1.5, r <= 1.5 ? "ok" : "MISSED");
}

} // namespace

BENCHMARK(BM_OpenMaxThroughWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoadMapMax)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenLargeThroughWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapLarge)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScenarioNodes)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpEmptyWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpEditor)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--child=")))
            return runChild(arg.mid(8), argc, argv);
    }
    const QString program = QString::fromLocal8Bit(argv[0]);
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        BenchUtil::printRatio("window open max / LoadMap max", "window open max", "LoadMap max",
                              1.5);
        BenchUtil::printRatio("window open large / LoadMap large", "window open large",
                              "LoadMap large", 1.5);
        // Ten times the levels at most ten times the time, with the same margin as above.
        auto &t = BenchUtil::timings();
        if (t.count("scenario nodes 100"))
            t["scenario nodes 100 x 10"] = t["scenario nodes 100"] * 10;
        BenchUtil::printRatio("scenario nodes 1000 / (10 x 100)", "scenario nodes 1000",
                              "scenario nodes 100 x 10", 1.5);
        BenchUtil::printRatio("start-up editor / empty window", "start-up editor",
                              "start-up empty window", 2.0);
        fixtureHolder().reset();
    }
    reportPeakMemory(program);
    return 0;
}
