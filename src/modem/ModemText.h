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
// What one UCS2 message carries: 70 UTF-16 units.
inline constexpr qsizetype Ucs2Capacity = 70;

// How a text goes to the modem. A text the GSM alphabet (with its extension table) can carry goes
// in that alphabet, exactly as it always has; any other goes in UCS2, so that Nepali and every
// other script arrive as written.
enum class MessageCoding { Gsm, Ucs2 };
MessageCoding CodingOf(const QString& text);

// The text as typed to the modem, cut into messages it accepts: a longer text goes out as several
// messages rather than being refused whole. In the GSM alphabet each is cut at its last line
// break when one falls in its second half; in UCS2 (four hex digits a unit) at its last blank or
// line break in its second half, never inside a character.
QList<QByteArray> ModemMessages(const QString& text);

// How many messages the text takes, and in which coding: what the composer shows.
struct MessageCount {
    int messages = 0;
    MessageCoding coding = MessageCoding::Gsm;
};
MessageCount CountMessages(const QString& text);
