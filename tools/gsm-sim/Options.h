#pragma once

#include "Simulator.h"

#include <QCoreApplication>
#include <optional>

struct Options {
    SimulatorOptions simulator;
    QString controlPath;
};

// The simulator's command line; nothing (with the reason on standard error) when it is wrong.
// The description heads --help.
std::optional<Options> ParseOptions(const QCoreApplication& app, const QString& description);
