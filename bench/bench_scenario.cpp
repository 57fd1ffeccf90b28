// Scenario page and level insertion against the work they cannot avoid: filling the editor,
// reading it back, and opening the largest document.
#include "benchutil.h"

#include "document/catalogue.h"
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "document/scenariorecords.h"
#include "document/windows1252.h"
#include "scriptedprompter.h"
#include "shell/dialogs/ajoutdialog.h"
#include "shell/dialogs/fichiers.h"
#include "shell/pages/scenariopage.h"
#include "shell/window/mainwindow.h"
#include "windowparts.h"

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

#include <functional>
#include <memory>
#include <string>

using namespace Vortalis;
using Vortalis::Testing::action;
using Vortalis::Testing::scenarioPage;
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
    return BenchUtil::fixture<Fixture>();
}

// Runs the measured work and its floor in turn, each iteration one of each, so that a busy
// machine slows both alike; records the mean of each under its name.
struct Pair
{
    std::string name;
    std::function<void()> prepare; // not timed; may be empty
    std::function<void()> work;
};

void timeInTurn(benchmark::State &state, const Pair &a, const Pair &b)
{
    double total[2] = {0, 0};
    qint64 rounds = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        double both = 0;
        int k = 0;
        for (const Pair *pair : {&a, &b}) {
            if (pair->prepare)
                pair->prepare();
            timer.start();
            pair->work();
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            total[k++] += seconds;
            both += seconds;
        }
        state.SetIterationTime(both);
        ++rounds;
    }
    if (rounds == 0)
        return;
    BenchUtil::timings()[a.name] = total[0] / double(rounds);
    BenchUtil::timings()[b.name] = total[1] / double(rounds);
    state.counters[a.name + " ms"] = 1000.0 * total[0] / double(rounds);
    state.counters[b.name + " ms"] = 1000.0 * total[1] / double(rounds);
}

// LoadTxt of 1000 full records beside the same coloured runs inserted into the same editor in
// one batch by hand.
void BM_LoadTxt(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->document().setScenarioLines(0, fullRecords());
    f.window->document().setCurrentLevel(0);
    std::vector<std::pair<QString, QColor>> runs;
    for (const QByteArray &line : fullRecords()) {
        const int colour = line.mid(1, line.indexOf(',') - 1).toInt();
        const qsizetype open = line.indexOf('"');
        runs.emplace_back(Windows1252::toUnicode(line.mid(open + 1, line.size() - open - 2)),
                          QColor::fromRgba(Catalogue::paletteColour(colour)));
    }
    QTextDocument *document = scenarioPage(*f.window)->ScenarioBox->document();
    const auto batched = [&] {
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
    };
    timeInTurn(state,
               {"LoadTxt",
                {},
                [&] {
                    f.window->LoadTxt();
                }},
               {"batched insertion", {}, batched});
}

// SaveTxt of that scenario beside one pass over the document's fragments, each one's text and
// colour read once.
void BM_SaveTxt(benchmark::State &state)
{
    Fixture &f = fixture();
    f.window->document().setScenarioLines(0, fullRecords());
    f.window->document().setCurrentLevel(0);
    f.window->LoadTxt();
    const QTextDocument *document = scenarioPage(*f.window)->ScenarioBox->document();
    const auto pass = [document] {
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
    };
    timeInTurn(state,
               {"SaveTxt",
                {},
                [&] {
                    f.window->SaveTxt();
                }},
               {"fragment pass", {}, pass});
    if (f.window->store().scenarLineExtent(0) != kScenarioLineCount)
        state.SkipWithError("the scenario was not stored whole");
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
    // It writes into the window's folder.
    fixture();
    return BenchUtil::fixture<MaxDocument>();
}

// A level inserted at the start of the largest document through the window (the dialog, 999
// copies, the rebuilt tree) beside opening that document through the window.
void BM_InsertAtStartOfMax(benchmark::State &state)
{
    Fixture &f = fixture();
    MaxDocument &m = maxFixture();
    const auto restore = [&] {
        f.window->document().replace([&](LevelStore &store) {
            store = m.store;
            return true;
        });
        f.prompter.onDialog([](QDialog &dialog) {
            auto &ajout = dynamic_cast<AjoutDialog &>(dialog);
            ajout.Option1[1]->setChecked(true);
            ajout.Command1[0]->click();
            return ajout.result();
        });
    };
    const auto chooseMax = [&] {
        f.prompter.answer(Prompter::Answer::Ok);
        f.prompter.onDialog([](QDialog &dialog) {
            auto &chooser = dynamic_cast<Fichiers &>(dialog);
            chooser.Text1->setText(QStringLiteral("max"));
            chooser.Command1[0]->click();
            return chooser.result();
        });
    };
    bool inserted = true;
    bool opened = true;
    timeInTurn(state,
               {"insert at start of max", restore,
                [&] {
                    action(*f.window, "mnuNiv", 0)->trigger();
                    inserted = inserted && f.window->store().levelCount() == kLevelCapacity;
                }},
               {"open max", chooseMax, [&] {
                    action(*f.window, "mnuFile", 1)->trigger();
                    opened = opened && f.window->store().levelCount() == kLevelCapacity - 1;
                }});
    if (!inserted || !opened)
        state.SkipWithError("the insertion or the opening did not happen");
}

} // namespace

BENCHMARK(BM_LoadTxt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveTxt)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAtStartOfMax)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchUtil::Program<QApplication> program(argc, argv);
    if (!program.run())
        return 1;
    BenchUtil::printRatio("LoadTxt / batched insertion", "LoadTxt", "batched insertion", 2.0);
    BenchUtil::printRatio("SaveTxt / fragment pass", "SaveTxt", "fragment pass", 2.0);
    BenchUtil::printRatio("insert at start of max / open max", "insert at start of max", "open max",
                          1.0);
    return program.exitCode();
}
