#pragma once

#include "gateway/AppContext.h"

// Runs the gateway of the context without windows until SIGINT or SIGTERM, printing every
// status-line change on its own line. Needs a QCoreApplication; gives the exit code.
int RunHeadless(AppContext& ctx);
