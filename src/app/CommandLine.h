#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    bool headless = false;
    QString dataDir;
};

// Whether --headless was asked for, before any application object exists.
bool WantsHeadless(int argc, char** argv);

// Parses the options; --help and --version print and exit here.
CommandLine ParseCommandLine(const QStringList& arguments);
