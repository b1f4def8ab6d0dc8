#pragma once

#include "gateway/AppContext.h"

// Runs the gateway of the context without windows until SIGINT or SIGTERM, printing every
// status-line change on its own line (with its priority when the output is systemd's journal).
// Ends at once, with exit code 1, when start-up cannot open the store. Needs a QCoreApplication;
// gives the exit code, 0 after a signal.
int RunHeadless(AppContext& ctx);
