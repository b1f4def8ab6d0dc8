/*
 * Keeps one running exchange and a queue of waiting ones. enqueue starts an exchange at once only
 * when none runs. Each finished() deletes the current exchange and starts the next one, or emits
 * becameIdle when the queue is empty.
 */
#include "modem/ExchangeRunner.h"

#include "modem/AtChannel.h"

ExchangeRunner::ExchangeRunner(AtChannel& channel, QObject* parent)
    : QObject(parent), channel_(channel) {}

ExchangeRunner::~ExchangeRunner() = default;

void ExchangeRunner::enqueue(std::unique_ptr<Exchange> exchange) {
    queue_.push_back(std::move(exchange));
    if (!current_)
        startNext();
}

void ExchangeRunner::startNext() {
    if (queue_.empty()) {
        emit becameIdle();
        return;
    }
    current_ = std::move(queue_.front());
    queue_.pop_front();
    connect(current_.get(), &Exchange::finished, this, &ExchangeRunner::onFinished);
    current_->start(channel_);
}

void ExchangeRunner::onFinished() {
    // The exchange is still emitting: it goes once control has left it.
    current_.release()->deleteLater();
    startNext();
}
