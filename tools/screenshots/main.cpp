// Makes the pictures of the editor that its AppStream file shows: the editor is started
// offscreen in a folder of its own on a sample map made here, and its window is written as PNG
// on the map page (carte.png) and on the overview (apercu.png). It goes through the window's
// own commands (the map of the command line, a node click, the overview), so the pictures
// show the editor as it is.
#include "document/levelstore.h"
#include "document/mapfile.h"
#include "shell/window/applicationsetup.h"
#include "shell/window/mainwindow.h"
#include "ui/prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace Vortalis;

namespace {

constexpr char kMapName[] = "exemple";

// Every message gets its first button; no dialog is wanted.
class SampleAnswers : public Prompter
{
public:
    Answer ask(const Message &message) override
    {
        const bool ok = message.buttons == Buttons::Ok || message.buttons == Buttons::OkCancel;
        return ok ? Answer::Ok : Answer::Yes;
    }
    int exec(QDialog &) override { return QDialog::Rejected; }
};

// A castle level worth looking at: rooms, guards, keys and doors, a teleporter pair, lives and
// the bonus; a second level on the volcano with fire; a third with a problem the overview lists.
void fillSample(LevelStore &store)
{
    static const char *const castle[kRowCount]
            = {"mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm", "m  v   m      e       m    c   m",
               "m      m              m        m", "m  e   p   mmmmmmmm   m  mmmmmmm",
               "m      m   m      m   p  m     m", "mmmpmmmm   m  b   m   m  m  E  m",
               "m          m      m   m  m     m", "m  c       mmmmpmmm   m  mmpmmmm",
               "m                     m        m", "m   mmmmmmm     1     mmmm     m",
               "m   m     m                    m", "m   m  T  m   mmmmmmm     e    m",
               "m   m  t  m   m  v  m          m", "m   mmmpmmm   m     m   mmmmmmmm",
               "m             mmmpmmm   m      m", "m  e                    m  c   m",
               "mmmmmmmm   k       e    m      m", "m      m                p   2  m",
               "m  v   m   mmmmmmmmmm   m      m", "m      p   m        m   mmmmmmmm",
               "m      m   m   -    m          m", "mmmmmmmm   m        m   G      m",
               "m          mmmmmmmmmm          m", "mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm"};
    store.blankAll();
    store.setLevelCount(3);
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kColumnCount; ++column)
            store.setCell(0, row, column, castle[row][column]);
    }
    store.setLevelScenar(0, 1);
    store.setScenarLine(0, 0, QByteArray(" 14,\"Le ch\xe2teau des gardiens\""));
    store.setScenarLine(0, 1, QByteArray(" 15,\"Trouvez les cl\xe9s et la sortie.\""));

    store.setLevelDecor(1, 2);
    for (int column = 4; column < 28; column += 6) {
        store.setCell(1, 6, column, 'f');
        store.setCell(1, 16, column + 2, 'f');
    }
    store.setCell(1, 11, 15, 'v');
    store.setLevelDecor(2, 3);
    // Unpaired teleporters: a level the overview asks to mend.
    store.setCell(2, 5, 5, '3');
    store.setCell(2, 8, 20, 'c');
}

bool grabTo(MainWindow &window, const QString &path)
{
    QApplication::processEvents();
    if (window.grab().save(path, "PNG"))
        return true;
    std::fprintf(stderr, "vortalis-screenshots: %s cannot be written\n", qPrintable(path));
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // The build has no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplicationSetup::apply();
    if (argc != 2) {
        std::fprintf(stderr, "usage: vortalis-screenshots OUTDIR\n");
        return 1;
    }
    const QString out = QDir(QFile::decodeName(argv[1])).absolutePath();
    QDir().mkpath(out);

    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;
    LevelStore store;
    fillSample(store);
    QString error;
    if (!MapFile::Enregistre(store, QString::fromLatin1(kMapName) + QStringLiteral(".map"),
                             &error)) {
        std::fprintf(stderr, "vortalis-screenshots: %s\n", qPrintable(error));
        return 2;
    }

    SampleAnswers answers;
    MainWindow window(answers);
    window.show();
    window.openStartUpMap(QString::fromLatin1(kMapName) + QStringLiteral(".map"));
    if (window.store().levelCount() != 3) {
        std::fprintf(stderr, "vortalis-screenshots: the sample map was not opened\n");
        return 2;
    }
    window.onNodeClicked(QStringLiteral("Map 1"));
    if (!grabTo(window, out + QStringLiteral("/carte.png")))
        return 2;
    window.showBlankPage();
    window.refreshOverview();
    if (!grabTo(window, out + QStringLiteral("/apercu.png")))
        return 2;
    return 0;
}
