#pragma once

#include "modem/ModemState.h"
#include "store/Mailboxes.h"

#include <QWidget>

class QLabel;

// Signal bars as phones draw them: five rising bars, as many filled as the signal gives.
class SignalBars : public QWidget {
    Q_OBJECT
public:
    explicit SignalBars(QWidget* parent = nullptr);
    void setBars(int bars);
    int bars() const { return bars_; }
    QSize sizeHint() const override { return {34, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int bars_ = 0;
};

// What the operator glances at to know whether the modem can send: the SIM, the network and its
// operator, the signal, and the queue (waiting, failed, sent and received today). A view: it
// shows what it is given.
class ModemStateView : public QWidget {
    Q_OBJECT
public:
    explicit ModemStateView(QWidget* parent = nullptr);

    void showState(const ModemState& state);
    void showCounts(const QueueCounts& counts);

private:
    SignalBars* LblSignal = nullptr;
    QLabel* LblOperator = nullptr;
    QLabel* LblNetwork = nullptr;
    QLabel* LblSim = nullptr;
    QLabel* LblQueue = nullptr;
    QLabel* LblToday = nullptr;
};
