#pragma once

#include <QString>

class Simulator;

// The answer to one control command, sent back as one line: "OK[ <text>]" or "ERR <text>".
struct ControlReply {
    bool ok = true;
    QString text;
    bool quit = false; // the simulator ends once the reply is out

    QString line() const;
};

// Runs one control command line (words as SplitWords reads them) on the simulator.
ControlReply RunControl(Simulator& simulator, const QString& line);

// The control commands, one per line with their arguments, for --help and "help".
QString ControlUsage();
