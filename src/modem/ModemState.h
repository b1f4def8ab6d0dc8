#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// What the modem says of its SIM, the network and the signal, as the operator sees it.
struct ModemState {
    enum class Sim {
        Unknown,     // not asked yet, or the modem did not say
        Ready,       // +CPIN: READY
        PinRequired, // +CPIN: SIM PIN, and no PIN to enter
        PinRejected, // the stored PIN was refused: it is not tried again until the setting changes
        PukRequired, // locked for good; only the PUK opens it
        Absent,      // no SIM card
    };
    enum class Network {
        Unknown,
        NotRegistered, // and not searching
        Searching,
        Home,
        Roaming,
        Denied,
    };

    Sim sim = Sim::Unknown;
    Network network = Network::Unknown;
    QString operatorName; // empty when not registered or not said
    int signal = 99;      // +CSQ <rssi>: 0..31, 99 unknown

    // Signal bars, 0..5, as phones show them (0 also for an unknown signal).
    int bars() const;
    bool registered() const { return network == Network::Home || network == Network::Roaming; }
    // The SIM is there but locked, or missing: the modem refuses every message.
    bool simLocked() const {
        return sim == Sim::PinRequired || sim == Sim::PinRejected || sim == Sim::PukRequired ||
               sim == Sim::Absent;
    }
    // One line: "SIM ready, registered (home), NT, signal 4/5".
    QString line() const;

    friend bool operator==(const ModemState&, const ModemState&) = default;
};

QString SimText(ModemState::Sim sim);
QString NetworkText(ModemState::Network network);

// The answers' information lines, as pure functions (nothing when the lines hold no such answer).
std::optional<ModemState::Sim> ParseSimState(const QList<QByteArray>& lines);         // +CPIN:
std::optional<ModemState::Network> ParseRegistration(const QList<QByteArray>& lines); // +CREG:
std::optional<QString> ParseOperator(const QList<QByteArray>& lines); // +COPS:, empty: none
std::optional<int> ParseSignal(const QList<QByteArray>& lines);       // +CSQ:
// What a refused AT+CPIN? says: +CME ERROR 10 no SIM, 11 PIN, 12 PUK; nothing for another.
std::optional<ModemState::Sim> SimFromError(int cmeCode);
