#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    bool headless = false;
    QString dataDir;
};

// Whether the program runs without windows (--headless, or only to print --help or --version),
// known before any application object exists, so that it needs no display.
bool RunsWithoutWindow(int argc, char** argv);

// Parses the options; --help and --version print and exit here.
CommandLine ParseCommandLine(const QStringList& arguments);
