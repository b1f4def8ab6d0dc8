#pragma once

#include "modem/SerialLink.h"

#include <QString>

// The device to open for a port choice: the name when given; else port N is COMN on Windows and,
// on Linux, the first of /dev/ttyUSB{N-1}, /dev/ttyACM{N-1}, /dev/ttyS{N-1} that exists.
// Empty when there is none.
QString ResolvePortDevice(const PortChoice& port);
