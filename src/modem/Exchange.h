#pragma once

#include "modem/AtResult.h"

#include <QList>
#include <QObject>
#include <functional>

class AtChannel;

// One exchange with the modem (a send, a read): it has the channel to itself from start() until
// it emits finished().
class Exchange : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Begins on the channel. Ends by emitting finished() once, never from within start().
    virtual void start(AtChannel& channel) = 0;

signals:
    void finished();
};

// What a step's handler decides after its command's result.
enum class StepVerdict { Next, Done };

// One row of an exchange's table: the command with its time limit, and what its result means.
struct AtStep {
    AtRequest request;
    std::function<StepVerdict(const AtResult&)> handle;
};

// An exchange written as a table of steps, run in order until a handler says Done or the table
// ends.
class StepExchange : public Exchange {
    Q_OBJECT
public:
    using Exchange::Exchange;
    void start(AtChannel& channel) override;

protected:
    // The table; set before start().
    void setSteps(QList<AtStep> steps) { steps_ = std::move(steps); }
    // From a handler: these steps run next, before the rest of the table (what a listing found,
    // the deletion of what was read).
    void insertNext(const QList<AtStep>& steps);
    // Called once, when the exchange is over, just before finished().
    virtual void concluded() {}
    AtChannel& channel() { return *channel_; }

private:
    void runStep();
    void conclude();

    AtChannel* channel_ = nullptr;
    QList<AtStep> steps_;
    qsizetype current_ = 0;
};
