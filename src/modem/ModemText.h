#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A message text as it is typed to the modem after the prompt (AT+CSCS="GSM"): one byte per
// character of the GSM default alphabet. A character the alphabet lacks becomes "?"; so does one
// that would need the escape (0x1B) or falls on Ctrl-Z (0x1A), because on a text-mode line those
// bytes cancel or end the message.
QByteArray ModemText(const QString& text);

// What one text-mode message carries: 160 characters of the default alphabet.
inline constexpr qsizetype MessageCapacity = 160;

// The text as typed to the modem, cut into messages it accepts: a longer text goes out as several
// messages rather than being refused whole, each cut at its last line break when one falls in its
// second half.
QList<QByteArray> ModemMessages(const QString& text);
