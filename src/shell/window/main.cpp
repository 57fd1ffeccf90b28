#include "document/fileops.h"
#include "document/outofmemory.h"
#include "document/recoverystore.h"
#include "shell/window/applicationsetup.h"
#include "shell/window/commandline.h"
#include "shell/window/mainwindow.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>

namespace {

void print(const Vortalis::CommandLine &options)
{
    std::fputs(options.output.toLocal8Bit().constData(),
               options.action == Vortalis::CommandLine::Action::Error ? stderr : stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    Vortalis::FileOps::ignoreFileSizeSignal();
    Vortalis::OutOfMemory::installLastWords("vortalis-editor");
    // --help and --version answer without a display; Qt's own options (-platform, -style)
    // are understood once the application has taken them out.
    QStringList words;
    for (int i = 0; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    auto early = Vortalis::CommandLine::parse(words);
    // Qt's options make the parse fail, yet help and version still answer without a display
    // (a word after "--" is a map's name, not an option).
    const auto stop = std::find(words.begin() + 1, words.end(), QStringLiteral("--"));
    const auto asked = std::find_if(words.begin() + 1, stop, [](const QString &word) {
        return word == QLatin1String("--help") || word == QLatin1String("-h")
                || word == QLatin1String("--version") || word == QLatin1String("-v");
    });
    if (early.action == Vortalis::CommandLine::Action::Error && asked != stop)
        early = Vortalis::CommandLine::parse({words.first(), *asked});
    // Qt's options are single-dash words; an error among none of them is the user's.
    const bool qtOptions = std::any_of(words.begin() + 1, words.end(), [](const QString &word) {
        return word.size() > 2 && word.startsWith(QLatin1Char('-'))
                && !word.startsWith(QLatin1String("--"));
    });
    if (early.action != Vortalis::CommandLine::Action::Run
        && (early.action != Vortalis::CommandLine::Action::Error || !qtOptions)) {
        print(early);
        return early.exitCode();
    }

    QApplication app(argc, argv);
    if (!Vortalis::ApplicationSetup::apply())
        std::fprintf(stderr, "vortalis-editor: la traduction française de Qt est introuvable\n");
    const auto options = Vortalis::CommandLine::parse(QCoreApplication::arguments());
    if (options.action != Vortalis::CommandLine::Action::Run) {
        print(options);
        return options.exitCode();
    }

    // Before the window: it reads tiles.bmp from the working directory as it starts.
    const QString startFolder = QDir::currentPath();
    const QString startUpMap = options.mapFile.isEmpty()
            ? QString()
            : Vortalis::CommandLine::enterMapFolder(options.mapFile);
    Vortalis::QtPrompter prompter;
    Vortalis::MainWindow window(prompter);
    prompter.setParent(&window);
    window.show();
    if (!startUpMap.isEmpty())
        window.openStartUpMap(startUpMap, startFolder);
    window.startRecovery(Vortalis::RecoveryStore::defaultFolder());
    return app.exec();
}
