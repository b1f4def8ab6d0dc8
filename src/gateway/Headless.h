#pragma once

// Runs the gateway without windows until SIGINT or SIGTERM, printing every status-line change on
// its own line. Needs a QCoreApplication; gives the exit code.
int RunHeadless();
