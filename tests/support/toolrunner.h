#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The tests of the map tool run the built program, whose path the build gives them.
#ifndef VORTALIS_MAP_TOOL
#error "VORTALIS_MAP_TOOL must name the built map tool"
#endif

namespace Vortalis::Testing {

struct ToolRun
{
    int status = -1; // -1 when the tool crashed or did not finish in time
    QString out;
    QString err;
};

// Runs the map tool with `arguments`, in `workingDirectory` when one is given, with the
// test's own environment unless another is given.
inline ToolRun runTool(const QStringList &arguments, const QString &workingDirectory = QString(),
                       const QProcessEnvironment &environment
                       = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(VORTALIS_MAP_TOOL), arguments);
    ToolRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace Vortalis::Testing
