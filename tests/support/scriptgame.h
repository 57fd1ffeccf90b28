#pragma once

#include "filebytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace Vortalis::Testing {

// A shell script standing in for the game, in a folder whose name has spaces. It records its
// arguments and a copy of the map it was given (its first argument, or "--carte=MAP"); its
// third argument makes it fail with a status and lines of error output ("fail N"), crash
// ("crash"), run until stop() ("wait"), run until stop() deaf to a request to end ("deaf"), or
// hand the map to a process of its own that copies it a moment after the script has ended, as
// a launcher does ("fork").
class ScriptGame
{
public:
    ScriptGame()
    {
        QDir(mTemp.path()).mkdir(QStringLiteral("jeu d essai"));
        mProgram = mTemp.filePath(QStringLiteral("jeu d essai/jeu.sh"));
        const QByteArray script = QByteArrayLiteral("#!/bin/sh\n"
                                                    "rec='")
                + QFile::encodeName(mTemp.path())
                + QByteArrayLiteral("'\n"
                                    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > "
                                    "\"$rec/args.part\"\n"
                                    "map=\"$1\"\n"
                                    "case \"$map\" in --carte=*) map=\"${map#--carte=}\";; esac\n"
                                    "cp \"$map\" \"$rec/map\"\n"
                                    "mv \"$rec/args.part\" \"$rec/args\"\n"
                                    "case \"$3\" in\n"
                                    "fail) i=1; while [ $i -le 15 ]; do echo \"erreur $i\" >&2; "
                                    "i=$((i+1)); done; exit \"$4\";;\n"
                                    "crash) kill -KILL $$;;\n"
                                    "wait) while [ ! -e \"$rec/stop\" ]; do sleep 0.05; done;;\n"
                                    "deaf) trap '' TERM; while [ ! -e \"$rec/stop\" ]; do sleep "
                                    "0.05; done;;\n"
                                    "fork) (sleep 0.5; cp \"$map\" \"$rec/late.part\" && mv "
                                    "\"$rec/late.part\" \"$rec/late\") </dev/null >/dev/null "
                                    "2>&1 &;;\n"
                                    "esac\n"
                                    "exit 0\n");
        writeBytes(mProgram, script);
        QFile::setPermissions(mProgram, QFile::permissions(mProgram) | QFile::ExeOwner);
    }

    const QString &program() const { return mProgram; }
    // A vortalis.ini command line: the script, quoted for its spaces, then `arguments`.
    QString commandLine(const QString &arguments) const
    {
        return QLatin1Char('"') + mProgram + QStringLiteral("\" ") + arguments;
    }
    // Writes vortalis.ini in `directory` with the command line.
    bool writeSettings(const QString &directory, const QString &arguments) const
    {
        return writeBytes(QDir(directory).filePath(QStringLiteral("vortalis.ini")),
                          "[jeu]\ncommande=" + commandLine(arguments).toUtf8() + '\n');
    }

    // Forgets a run, so that ran() tells of the next one.
    void forgetRun() const { QFile::remove(mTemp.filePath(QStringLiteral("args"))); }
    bool ran() const { return QFile::exists(mTemp.filePath(QStringLiteral("args"))); }
    QStringList arguments() const
    {
        QByteArray bytes = readBytes(mTemp.filePath(QStringLiteral("args")));
        if (bytes.endsWith('\0'))
            bytes.chop(1);
        QStringList out;
        for (const QByteArray &a : bytes.split('\0'))
            out << QString::fromUtf8(a);
        return out;
    }
    QByteArray mapBytes() const { return readBytes(mTemp.filePath(QStringLiteral("map"))); }
    void stop() const { writeBytes(mTemp.filePath(QStringLiteral("stop")), "stop"); }
    // What the process of "fork" copied of the map after the script ended; empty until then.
    QByteArray lateMapBytes() const { return readBytes(mTemp.filePath(QStringLiteral("late"))); }
    bool copiedLate() const { return QFile::exists(mTemp.filePath(QStringLiteral("late"))); }

private:
    QTemporaryDir mTemp;
    QString mProgram;
};

} // namespace Vortalis::Testing
