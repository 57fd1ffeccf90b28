#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>
#include <sys/resource.h>

// A write that fails for want of room, without a file system of its own: a child process
// runs under a file-size limit (what `ulimit -f` sets), and every write past the limit fails
// as on a full disk. The limit applies to files only, so the pipes to the test still work.
namespace Vortalis::Testing::SizeLimit {

// The first argument that makes a test program run one job as the limited child instead of
// its tests.
inline constexpr char kChildFlag[] = "--under-size-limit";

struct Run
{
    bool normalExit = false; // false when the child was killed (by SIGXFSZ, say) or hung
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` with `arguments` in `workingDirectory`, its files limited to `bytes`.
inline Run run(qint64 bytes, const QString &program, const QStringList &arguments,
               const QString &workingDirectory = QString())
{
    QProcess process;
    process.setChildProcessModifier([bytes] {
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Run result;
    if (!process.waitForFinished(30000))
        process.kill();
    result.normalExit = process.exitStatus() == QProcess::NormalExit
            && process.error() != QProcess::FailedToStart;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs this test program again as the limited child, with kChildFlag and `arguments`.
inline Run runSelf(qint64 bytes, const QStringList &arguments,
                   const QString &workingDirectory = QString())
{
    return run(bytes, QCoreApplication::applicationFilePath(),
               QStringList{QString::fromLatin1(kChildFlag)} + arguments, workingDirectory);
}

inline bool isChild(int argc, char *argv[])
{
    return argc >= 2 && std::strcmp(argv[1], kChildFlag) == 0;
}

} // namespace Vortalis::Testing::SizeLimit
