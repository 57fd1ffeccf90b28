#pragma once

#include "document/levelstore.h"
#include "document/mapfile.h"
#include "scriptedprompter.h"
#include "shell/window/mainwindow.h"
#include "windowparts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace Vortalis::Testing {

// A main window running in a folder "work" of its own temporary directory, so that the
// hand-off file "../Vortalis.tmp" lands in that directory. Its answers are scripted, and
// ending the program only counts.
class WindowFixture
{
public:
    enum class Tiles { Present, Missing, Unreadable, Fifo };

    explicit WindowFixture(Tiles tiles = Tiles::Present)
        : mPreviousDirectory(QDir::currentPath())
    {
        QDir(mTemp.path()).mkdir(QStringLiteral("work"));
        QDir::setCurrent(workPath());
        if (tiles == Tiles::Present) {
            writeTiles(Qt::darkGray);
        } else if (tiles == Tiles::Unreadable) {
            writeFile(QStringLiteral("tiles.bmp"), "BM not really a bitmap");
        } else if (tiles == Tiles::Fifo) {
            ::mkfifo("tiles.bmp", 0600);
        }
        // The window reads the choices kept between runs: never the user's own.
        QStandardPaths::setTestModeEnabled(true);
        window = std::make_unique<MainWindow>(prompter);
        window->endProgram = [this] {
            ++ended;
        };
    }

    ~WindowFixture()
    {
        window.reset();
        QDir::setCurrent(mPreviousDirectory);
    }

    QString workPath() const { return mTemp.path() + QStringLiteral("/work"); }
    QString handOffPath() const { return mTemp.path() + QStringLiteral("/Vortalis.tmp"); }

    QByteArray handOff() const
    {
        QFile file(handOffPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // A plain tile sheet "tiles.bmp" of one colour in the current directory.
    static bool writeTiles(const QColor &colour)
    {
        QImage sheet(400, 400, QImage::Format_RGB32);
        sheet.fill(colour);
        return sheet.save(QStringLiteral("tiles.bmp"), "BMP");
    }

    static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A map file of `count` levels: level i has decor i % 10 and a cell "e" at row 1,
    // column 1 + i; the levels listed in `withScenario` (indexes) have a scenario line.
    static void writeMap(const QString &name, int count, const QList<int> &withScenario = {})
    {
        LevelStore store;
        store.blankAll();
        store.setLevelCount(count);
        for (int i = 0; i < count; ++i) {
            store.setLevelDecor(i, i % 10);
            store.setCell(i, 1, 1 + i % 30, 'e');
        }
        for (int i : withScenario) {
            store.setLevelScenar(i, 1);
            store.setScenarLine(i, 0, QByteArray("\"Histoire ") + QByteArray::number(i) + '"');
        }
        writeFile(name + QStringLiteral(".map"), MapFile::serialize(store));
    }

    // Makes the store the window's document as `fill` leaves it: a document of its own, as if
    // read from a file, with the tree listing it.
    static void setUpDocument(MainWindow &window, const std::function<void(LevelStore &)> &fill)
    {
        window.document().replace([&](LevelStore &store) {
            fill(store);
            return true;
        });
    }

    // Top-level keys of the tree, each followed by its children's keys in brackets.
    QStringList treeKeys() const
    {
        QStringList out;
        const QAbstractItemModel *model = tree(*window)->model();
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex level = model->index(i, 0);
            QStringList children;
            for (int k = 0; k < model->rowCount(level); ++k)
                children << window->nodeKey(model->index(k, 0, level));
            out << window->nodeKey(level) + QStringLiteral(" [") + children.join(QLatin1Char(','))
                            + QLatin1Char(']');
        }
        return out;
    }

    void click(const QString &key)
    {
        const QModelIndex index = window->node(key);
        QVERIFY2(index.isValid(), qPrintable(key));
        window->onNodeClicked(index);
    }

    ScriptedPrompter prompter;
    std::unique_ptr<MainWindow> window;
    int ended = 0;

private:
    QTemporaryDir mTemp;
    QString mPreviousDirectory;
};

// For tests whose cases share one folder instead of a fixture each: the folder is entered
// once, and every case gets a fresh window with fresh answers.
class SharedFolderWindow
{
public:
    // Makes the folder current and gives it a tile sheet; in initTestCase.
    void enterFolder(const QColor &tiles)
    {
        QVERIFY(mFolder.isValid());
        QDir::setCurrent(mFolder.path());
        QVERIFY(WindowFixture::writeTiles(tiles));
    }
    // In init and cleanup.
    void open()
    {
        prompter = std::make_unique<ScriptedPrompter>();
        QStandardPaths::setTestModeEnabled(true);
        window = std::make_unique<MainWindow>(*prompter);
    }
    void close()
    {
        window.reset();
        prompter.reset();
    }

    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<MainWindow> window;

private:
    QTemporaryDir mFolder;
};

} // namespace Vortalis::Testing
