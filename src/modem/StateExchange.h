#pragma once

#include "modem/Exchange.h"
#include "modem/ModemCommands.h"
#include "modem/ModemState.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// What one reading of the modem's state found.
struct StateReading {
    ModemState state;
    bool pinEntered = false; // the PIN was written to the modem
    bool answered = false;   // the modem gave some command a final result
    bool lost = false;       // the port went away
};

// A PIN a SIM takes: four to eight digits. Anything else is never written to the modem.
bool IsSimPin(const QString& pin);

// The exchange that reads the modem's state: AT+CSCS="GSM" (a send in UCS2 leaves the character
// set so, and the operator's name would come in hex), AT+CPIN?; when the SIM asks for its PIN and
// pin is one, AT+CPIN="<pin>" and AT+CPIN? again; then AT+CREG?, AT+COPS?, AT+CSQ. Each command
// may be refused or go unanswered; what it would have said stays unknown. done is called once.
std::unique_ptr<Exchange> ReadModemState(const QString& pin,
                                         std::function<void(const StateReading&)> done,
                                         std::chrono::milliseconds limit = PreparationLimit);
