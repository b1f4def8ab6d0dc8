#pragma once

#include "gateway/Gateway.h"
#include "support/ScriptedLink.h"
#include "support/TestStore.h"

#include <QString>

// A gateway on a scripted modem, with a fresh store, the office's signature and short waits
// for the modem's answers while sending (60 ms a preparation command, 60 ms the prompt, 200 ms
// the result) and for the line to fall quiet (40 ms).
struct ScriptedGateway {
    explicit ScriptedGateway(const QString& office);

    TestStore store;
    Gateway gateway;
    ScriptedLink& link;
};
