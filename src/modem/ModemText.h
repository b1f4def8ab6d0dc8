#pragma once

#include <QByteArray>
#include <QString>

// A message text as it is typed to the modem after the prompt (AT+CSCS="GSM"): one byte per
// character of the GSM default alphabet. A character the alphabet lacks becomes "?"; so does one
// that would need the escape (0x1B) or falls on Ctrl-Z (0x1A), because on a text-mode line those
// bytes cancel or end the message.
QByteArray ModemText(const QString& text);
