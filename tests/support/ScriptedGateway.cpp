/*
 * Builds the gateway on a new ScriptedLink it takes ownership of, keeps a reference to that link,
 * and shortens the waits.
 */
#include "support/ScriptedGateway.h"

#include <memory>

using namespace std::chrono_literals;

ScriptedGateway::ScriptedGateway(const QString& office)
    : gateway(store.context(), std::make_unique<ScriptedLink>()),
      link(static_cast<ScriptedLink&>(gateway.link())) {
    store.config().StrOffice = office;
    gateway.setSendLimits({60ms, 60ms, 200ms});
    gateway.channel().setQuietPeriod(40ms);
}
