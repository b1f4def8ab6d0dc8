/*
 * RunProgram starts a program in the given environment, waits up to timeoutMs for it to start and
 * again up to timeoutMs for it to finish, and packs the outcome and both outputs into a
 * ProgramRun; describe() turns that into text for a failed check.
 */
#include "support/ProgramRun.h"

#include <QProcess>

QString ProgramRun::describe() const {
    return (finished ? QStringLiteral("exit %1").arg(exitCode) : QStringLiteral("did not finish")) +
           QStringLiteral("\nout: ") + QString::fromLocal8Bit(out) + QStringLiteral("\nerr: ") +
           QString::fromLocal8Bit(err);
}

ProgramRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs,
                      const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    // A program that never starts leaves finished false and exitCode -1, with Qt's reason in err.
    if (!process.waitForStarted(timeoutMs)) {
        run.err = process.errorString().toLocal8Bit();
        return run;
    }
    const bool ended = process.waitForFinished(timeoutMs);
    // A program that overruns is killed; finished stays false, but whatever it had printed is
    // still collected.
    if (!ended) {
        process.kill();
        process.waitForFinished(1000);
    }
    run.finished = ended && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err += process.readAllStandardError();
    return run;
}
