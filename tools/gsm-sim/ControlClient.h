#pragma once

#include <QStringList>

// "gsm-sim ctl [--wait MS] CONTROL_PATH COMMAND [ARG...]": sends one control command and prints
// the reply's text, to standard output when it is OK (exit status 0) and to standard error when
// it is ERR (1). Status 2 when the simulator cannot be reached; --wait MS keeps trying that long.
int RunControlClient(const QStringList& arguments);
