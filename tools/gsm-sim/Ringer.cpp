/*
 * Rings once as soon as it starts, then on each timer tick, counting remaining_ down and stopping
 * the timer at zero.
 */
#include "Ringer.h"

#include <utility>

Ringer::Ringer(std::function<void()> ring) : ring_(std::move(ring)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { ringOnce(); });
}

void Ringer::start(int count, int intervalMs) {
    remaining_ = count;
    timer_.setInterval(intervalMs);
    timer_.start();
    ringOnce();
}

void Ringer::stop() {
    timer_.stop();
    remaining_ = 0;
}

void Ringer::ringOnce() {
    // A count of zero or less rings nothing.
    if (remaining_ <= 0) {
        stop();
        return;
    }
    --remaining_;
    ring_();
    if (remaining_ == 0) {
        timer_.stop();
    }
}
