#pragma once

#include "modem/Exchange.h"
#include "modem/ModemCommands.h"

#include <functional>
#include <memory>

// The exchange that hangs up an incoming call: "AT H". done gets the modem's answer, before the
// exchange finishes.
std::unique_ptr<Exchange> RejectCall(std::function<void(const AtResult&)> done,
                                     std::chrono::milliseconds limit = PreparationLimit);
