/*
 * A precise timer ticks every interval; each tick compares the nanoseconds since the previous tick
 * with the interval and keeps the largest excess.
 */
#include "support/LatencyProbe.h"

#include <algorithm>

LatencyProbe::LatencyProbe(std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent), interval_(interval) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(interval_);
    connect(&timer_, &QTimer::timeout, this, &LatencyProbe::onTimeout);
}

void LatencyProbe::start() {
    worst_ = 0;
    fired_ = 0;
    clock_.start();
    last_ = 0;
    timer_.start();
}

void LatencyProbe::stop() {
    timer_.stop();
}

std::chrono::milliseconds LatencyProbe::worst() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(worst_));
}

void LatencyProbe::onTimeout() {
    const qint64 now = clock_.nsecsElapsed();
    const qint64 due = std::chrono::nanoseconds(interval_).count();
    // The first tick is measured from start(), since last_ begins at 0. With a 5 ms interval, a
    // tick 12 ms after the last gives 7 ms; early ticks give negatives, which the max with 0
    // ignores.
    worst_ = std::max(worst_, now - last_ - due);
    last_ = now;
    ++fired_;
}
