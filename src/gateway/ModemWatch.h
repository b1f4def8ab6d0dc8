#pragma once

#include "modem/ModemState.h"
#include "modem/StateExchange.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>

class ExchangeRunner;
class SerialLink;

// How often the modem's state is read again while it is idle.
inline constexpr std::chrono::milliseconds StateEvery{30000};

// The modem's SIM, network, operator and signal, read at every port opening and every half a
// minute while the modem is idle, one reading queued behind whatever the modem is doing.
//
// A SIM that asks for its PIN is given the stored one, once per port opening: three wrong PINs
// lock a SIM for good, so a PIN the SIM refused is never entered again; the state says
// "SIM PIN rejected" until the setting holds another PIN.
class ModemWatch : public QObject {
    Q_OBJECT
public:
    // idle tells whether the modem has nothing to do; pin gives the stored PIN (empty for none).
    ModemWatch(SerialLink& link, ExchangeRunner& runner, std::function<bool()> idle,
               std::function<QString()> pin, QObject* parent = nullptr);

    void setInterval(std::chrono::milliseconds every) { periodic_.setInterval(every); }
    void setLimit(std::chrono::milliseconds limit) { limit_ = limit; }

    const ModemState& state() const { return state_; }

    // The port has just opened: read at once; the stored PIN may be entered once more.
    void portOpened();
    // The port is gone: nothing is known of the modem until it opens again.
    void portClosed();
    void stop();

signals:
    void stateChanged(const ModemState& state);
    // The stored PIN opened the SIM: what the modem refused while locked can be set up again.
    void simUnlocked();

private:
    void readWhenIdle();
    void onReading(const StateReading& reading, const QString& entered);
    void show(const ModemState& state);

    SerialLink& link_;
    ExchangeRunner& runner_;
    std::function<bool()> idle_;
    std::function<QString()> pin_;
    std::chrono::milliseconds limit_ = PreparationLimit;
    QTimer periodic_;
    ModemState state_;
    QString triedPin_;    // entered since the port opened
    QString rejectedPin_; // refused by the SIM: never entered again
    bool reading_ = false;
    bool due_ = false;     // a reading fell due while the modem was busy
    bool opening_ = false; // the port has just opened: read behind the listing
    bool stopped_ = false;
};
