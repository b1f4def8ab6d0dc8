#pragma once

#include "AtParser.h"
#include "Reply.h"

#include <QByteArray>
#include <QString>

// Pieces the command handlers share: quoting, numbers, and the answers of settings.

QByteArray Quoted(const QByteArray& text);
QByteArray Number(qsizetype value);

// A telephone number as a command takes it: an optional "+" and 3 to 20 digits.
bool IsValidNumber(const QString& number);
// The type of address of a number: 145 international ("+..."), 129 otherwise.
QByteArray AddressType(const QString& number);

// A setting read as "<name>: <value>", tested as a range, set to a number within it.
Reply NumericSetting(const AtCommand& c, const QByteArray& name, int& value, int low, int high);
// The same for a setting that is on (1) or off (0).
Reply FlagSetting(const AtCommand& c, const QByteArray& name, bool& flag);
// A setting kept as its argument text, shown back on reading.
Reply TextSetting(const AtCommand& c, const QByteArray& name, QByteArray& value);
