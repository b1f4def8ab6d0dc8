#pragma once

#include <QTimer>
#include <functional>

// An incoming call: rings now and again at an interval until the count is reached or it stops.
class Ringer {
public:
    explicit Ringer(std::function<void()> ring);

    void start(int count, int intervalMs);
    void stop();
    int remaining() const { return remaining_; }

private:
    void ringOnce();

    std::function<void()> ring_;
    QTimer timer_;
    int remaining_ = 0;
};
