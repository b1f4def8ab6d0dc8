#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program run to its end, for tests that drive command-line tools (cpack, dpkg-deb,
// systemd-analyze, apt-get).
struct ProgramRun {
    bool finished = false; // ended by itself within the time, not crashed
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool ok() const { return finished && exitCode == 0; }
    // What a failed check shows: the exit and both outputs.
    QString describe() const;
};

ProgramRun
RunProgram(const QString& program, const QStringList& arguments, int timeoutMs,
           const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
