#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <chrono>

// Measures how late the event loop of the thread it lives on gets round to a timer: a precise
// timer fires every interval, and each time it notes by how much more than the interval it came
// after the previous one. A loop that never stalls keeps the worst delay near zero; one blocked
// for a second shows a second.
class LatencyProbe : public QObject {
    Q_OBJECT
public:
    explicit LatencyProbe(std::chrono::milliseconds interval = std::chrono::milliseconds(5),
                          QObject* parent = nullptr);

    // Starts afresh: no delay seen, nothing fired.
    void start();
    void stop();

    // The largest delay seen since start().
    std::chrono::milliseconds worst() const;
    // How often the timer has fired since start().
    int fired() const { return fired_; }

private:
    void onTimeout();

    std::chrono::milliseconds interval_;
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0; // ns since start()
    qint64 worst_ = 0;
    int fired_ = 0;
};
