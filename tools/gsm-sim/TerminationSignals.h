#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

// SIGINT, SIGTERM and SIGHUP turned into a Qt signal, so the simulator ends through its event
// loop and removes its link. Construct it before any thread starts: it blocks those signals.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received();

private:
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};
