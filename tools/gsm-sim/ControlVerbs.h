#pragma once

// The control commands' own pieces, shared by the files that implement them:
// ControlCommands.cpp (the table, help, the line and the modem's faults),
// ControlMessages.cpp (messages in and out) and ControlDevice.cpp (the device, SIM, network,
// status).

#include "ControlCommands.h"

#include <QJsonValue>
#include <QStringList>
#include <optional>

class Simulator;

namespace control {

using Args = QStringList;

inline ControlReply Ok(const QString& text = {}) {
    return {true, text, false};
}
inline ControlReply Err(const QString& text) {
    return {false, text, false};
}

// A JSON array or object on one line.
QString Json(const QJsonValue& value);

// A count or a time in milliseconds: a whole number from 0.
std::optional<int> Amount(const QString& word);
ControlReply NotAmount(const QString& word);

// "on" or "off" as true or false; nothing for another word.
std::optional<bool> Switch(const QString& word);

ControlReply Inject(Simulator& sim, const Args& a);
ControlReply StoreOutgoing(Simulator& sim, const Args& a);
ControlReply Sent(Simulator& sim, const Args& a);
ControlReply Store(Simulator& sim, const Args& a);

ControlReply Form(Simulator& sim, const Args& a);
ControlReply Coverage(Simulator& sim, const Args& a);
ControlReply Signal(Simulator& sim, const Args& a);
ControlReply ResetSettings(Simulator& sim, const Args& a);
ControlReply Echo(Simulator& sim, const Args& a);
ControlReply Status(Simulator& sim, const Args& a);

} // namespace control
