#include "modem/Exchange.h"

#include "modem/AtChannel.h"

void StepExchange::start(AtChannel& channel) {
    channel_ = &channel;
    current_ = 0;
    if (steps_.isEmpty())
        QMetaObject::invokeMethod(this, &Exchange::finished, Qt::QueuedConnection);
    else
        runStep();
}

void StepExchange::runStep() {
    channel_->run(steps_.at(current_).request, [this](const AtResult& result) {
        const StepVerdict verdict = steps_.at(current_).handle(result);
        if (verdict == StepVerdict::Done || ++current_ == steps_.size())
            emit finished();
        else
            runStep();
    });
}
