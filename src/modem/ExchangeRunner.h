#pragma once

#include "modem/Exchange.h"

#include <QObject>
#include <deque>
#include <memory>

class AtChannel;

// Runs exchanges on the channel one at a time, in the order they were queued: an announcement
// that arrives during a send is read after the send.
class ExchangeRunner : public QObject {
    Q_OBJECT
public:
    explicit ExchangeRunner(AtChannel& channel, QObject* parent = nullptr);
    ~ExchangeRunner() override;

    // Starts the exchange now when nothing runs, else after those queued before it. The runner
    // owns it until it has finished.
    void enqueue(std::unique_ptr<Exchange> exchange);
    bool idle() const { return !current_ && queue_.empty(); }
    // Forgets the exchanges not yet started; the running one goes on.
    void dropQueued() { queue_.clear(); }

signals:
    // The last exchange has finished and none is queued.
    void becameIdle();

private:
    void startNext();
    void onFinished();

    AtChannel& channel_;
    std::unique_ptr<Exchange> current_;
    std::deque<std::unique_ptr<Exchange>> queue_;
};
