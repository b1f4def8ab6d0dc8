#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Message text in UCS2 as a text-mode modem writes it: four hexadecimal digits per UTF-16 unit
// ("0928" for न), and whether a text fits the GSM 7-bit alphabet at all.

QByteArray ToUcs2Hex(const QString& text);

// The text of UCS2 hex digits (either letter case), or nothing when they are not whole units.
std::optional<QString> FromUcs2Hex(const QByteArray& hex);

// Whether every character of the text has a place in the GSM alphabet or its extension table.
bool FitsGsmAlphabet(const QString& text);

// Whether a data coding scheme (TP-DCS) means UCS2: the general coding groups (and those marked
// for deletion) with the alphabet bits 10, and the message-waiting group that stores UCS2.
bool IsUcs2Coding(int dcs);
