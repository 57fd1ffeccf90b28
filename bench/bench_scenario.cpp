// Scenario page and level insertion against the work they cannot avoid: filling the editor,
// reading it back, and opening the largest document.
#include "benchutil.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "document/scenariorecords.h"
#include "document/windows1252.h"
#include "scriptedprompter.h"
#include "shell/ajoutdialog.h"
#include "shell/fichiers.h"
#include "shell/mainwindow.h"
#include "shell/scenariopage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Vortalis;
using Vortalis::Testing::ScriptedPrompter;

namespace {

// 1000 full colour records, the colour changing at every record so that each is a run of its
// own: the most a level's scenario can hold.
std::vector<QByteArray> fullRecords()
{
    std::vector<QByteArray> lines;
    for (int i = 0; i < kScenarioLineCount; ++i) {
        const int colour = i % Catalogue::kPaletteSize;
        const QByteArray prefix = ScenarioRecords::prefix(colour);
        QByteArray text(ScenarioRecords::kMaxLineBeforeQuote - prefix.size(), 'a' + i % 26);
        lines.push_back(prefix + text + '"');
    }
    return lines;
}

// The largest document an insertion is allowed on: 999 levels, every cell used, every level
// with a scenario of 1000 full records.
LevelStore maxDocument()
{
    LevelStore store;
    const std::vector<QByteArray> records = fullRecords();
    const QByteArray inner = "m" + QByteArray("efvkpgh abcdETS1234") + QByteArray(11, '.') + "m";
    for (int level = 0; level < kLevelCapacity - 1; ++level) {
        for (int row = 1; row < kRowCount - 1; ++row)
            store.setMapRow(level, row, inner);
        store.setLevelDecor(level, level % Catalogue::kDecorCount);
        store.setLevelScenar(level, 1);
        store.setScenarLines(level, records);
    }
    store.setLevelCount(kLevelCapacity - 1);
    return store;
}

struct Fixture
{
    Fixture()
    {
        dir = std::make_unique<QTemporaryDir>();
        QDir::setCurrent(dir->path());
        window = std::make_unique<MainWindow>(prompter);
        prompter.messages.clear();
    }
    std::unique_ptr<QTemporaryDir> dir;
    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void record(benchmark::State &state, const char *name, double seconds, qint64 rounds)
{
    BenchUtil::timings()[name] = seconds / double(rounds);
    state.counters["ms"] = 1000.0 * seconds / double(rounds);
}

void BM_LoadTxt(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->store().setScenarLines(0, fullRecords());
    f.window->store().CurLevel = 0;
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        timer.start();
        f.window->LoadTxt();
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
    }
    record(state, "LoadTxt", double(total) / 1e9, rounds);
}

// The same coloured runs put into the same editor in one batch, by hand.
void BM_BatchedInsertion(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<std::pair<QString, QColor>> runs;
    for (const QByteArray &line : fullRecords()) {
        const int colour = line.mid(1, line.indexOf(',') - 1).toInt();
        const qsizetype open = line.indexOf('"');
        runs.emplace_back(Windows1252::toUnicode(line.mid(open + 1, line.size() - open - 2)),
                          QColor::fromRgba(Catalogue::paletteColour(colour)));
    }
    QTextDocument *document = f.window->scenarioPage->ScenarioBox->document();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        timer.start();
        document->setUndoRedoEnabled(false);
        document->clear();
        QTextCursor cursor(document);
        cursor.beginEditBlock();
        QTextCharFormat format;
        for (const auto &run : runs) {
            format.setForeground(run.second);
            cursor.insertText(run.first, format);
        }
        cursor.endEditBlock();
        document->setUndoRedoEnabled(true);
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
    }
    record(state, "batched insertion", double(total) / 1e9, rounds);
}

void BM_SaveTxt(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->store().setScenarLines(0, fullRecords());
    f.window->store().CurLevel = 0;
    f.window->LoadTxt();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        timer.start();
        f.window->SaveTxt();
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
    }
    if (f.window->store().scenarLineExtent(0) != kScenarioLineCount)
        state.SkipWithError("the scenario was not stored whole");
    record(state, "SaveTxt", double(total) / 1e9, rounds);
}

// One pass over the fragments: each one's text and colour read once.
void BM_FragmentPass(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->store().setScenarLines(0, fullRecords());
    f.window->store().CurLevel = 0;
    f.window->LoadTxt();
    const QTextDocument *document = f.window->scenarioPage->ScenarioBox->document();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        timer.start();
        qint64 characters = 0;
        quint32 colours = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                characters += fragment.text().size();
                colours ^= fragment.charFormat().foreground().color().rgba();
            }
        }
        benchmark::DoNotOptimize(characters);
        benchmark::DoNotOptimize(colours);
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
    }
    record(state, "fragment pass", double(total) / 1e9, rounds);
}

struct MaxDocument
{
    MaxDocument()
    {
        store = maxDocument();
        QString error;
        if (!MapFile::Enregistre(store, QStringLiteral("max.map"), &error))
            qFatal("max.map: %s", qPrintable(error));
    }
    LevelStore store;
};

MaxDocument &maxFixture()
{
    fixture();
    static MaxDocument m;
    return m;
}

void BM_InsertAtStartOfMax(benchmark::State &state)
{
    Fixture &f = fixture();
    MaxDocument &m = maxFixture();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        f.window->store() = m.store;
        f.window->rebuildTree();
        f.prompter.onDialog([](QDialog &dialog) {
            auto &ajout = dynamic_cast<AjoutDialog &>(dialog);
            ajout.Option1[1]->setChecked(true);
            ajout.Command1[0]->click();
            return ajout.result();
        });
        timer.start();
        f.window->mnuNiv_Click(0);
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
        if (f.window->store().levelCount() != kLevelCapacity)
            state.SkipWithError("no level was inserted");
    }
    record(state, "insert at start of max", double(total) / 1e9, rounds);
}

void BM_OpenMax(benchmark::State &state)
{
    Fixture &f = fixture();
    maxFixture();
    QElapsedTimer timer;
    qint64 total = 0;
    qint64 rounds = 0;
    for (auto _ : state) {
        f.prompter.answer(Prompter::Answer::Ok);
        f.prompter.onDialog([](QDialog &dialog) {
            auto &chooser = dynamic_cast<Fichiers &>(dialog);
            chooser.Text1->setText(QStringLiteral("max"));
            chooser.Command1[0]->click();
            return chooser.result();
        });
        timer.start();
        f.window->mnuFile_Click(1);
        const qint64 ns = timer.nsecsElapsed();
        state.SetIterationTime(double(ns) / 1e9);
        total += ns;
        ++rounds;
        if (f.window->store().levelCount() != kLevelCapacity - 1)
            state.SkipWithError("max.map was not opened");
    }
    record(state, "open max", double(total) / 1e9, rounds);
}

} // namespace

BENCHMARK(BM_LoadTxt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchedInsertion)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTxt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FragmentPass)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAtStartOfMax)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMax)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BenchUtil::printRatio("LoadTxt / batched insertion", "LoadTxt", "batched insertion", 2.0);
    BenchUtil::printRatio("SaveTxt / fragment pass", "SaveTxt", "fragment pass", 2.0);
    BenchUtil::printRatio("insert at start of max / open max", "insert at start of max", "open max",
                          1.0);
    return 0;
}
