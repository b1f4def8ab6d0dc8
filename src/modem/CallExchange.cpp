/*
 * Builds the one-step exchange that writes AT H with the given limit. Its handler passes any
 * result, refusal or timeout alike, to done and then ends the exchange.
 */
#include "modem/CallExchange.h"

namespace {

class HangUp : public StepExchange {
public:
    HangUp(std::function<void(const AtResult&)> done, std::chrono::milliseconds limit) {
        AtRequest request;
        request.command = "AT H";
        request.limit = limit;
        setSteps({{request, [done = std::move(done)](const AtResult& result) {
                       done(result);
                       return StepVerdict::Done;
                   }}});
    }
};

} // namespace

std::unique_ptr<Exchange> RejectCall(std::function<void(const AtResult&)> done,
                                     std::chrono::milliseconds limit) {
    return std::make_unique<HangUp>(std::move(done), limit);
}
