/*
 * Runs a step table on the channel. Each step's request goes to AtChannel::run, and the reply
 * calls the step's handler, then either runs the following step or concludes.
 */
#include "modem/Exchange.h"

#include "modem/AtChannel.h"

void StepExchange::start(AtChannel& channel) {
    channel_ = &channel;
    current_ = 0;
    // An empty table still finishes, but queued, so finished() is never emitted from within
    // start().
    if (steps_.isEmpty())
        QMetaObject::invokeMethod(this, &StepExchange::conclude, Qt::QueuedConnection);
    else
        runStep();
}

void StepExchange::insertNext(const QList<AtStep>& steps) {
    for (qsizetype i = 0; i < steps.size(); ++i)
        steps_.insert(current_ + 1 + i, steps.at(i));
}

void StepExchange::runStep() {
    channel_->run(steps_.at(current_).request, [this](const AtResult& result) {
        // The handler may insert steps: it works on its own copy.
        const auto handle = steps_.at(current_).handle;
        const StepVerdict verdict = handle(result);
        if (verdict == StepVerdict::Done || ++current_ == steps_.size())
            conclude();
        else
            runStep();
    });
}

void StepExchange::conclude() {
    concluded();
    emit finished();
}
