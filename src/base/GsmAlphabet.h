#pragma once

#include <QByteArray>
#include <QString>

// The GSM 03.38 default alphabet with its extension table, one byte per septet: the form in which
// a modem set to AT+CSCS="GSM" takes and gives message text.
//
// Characters of the extension table ({ } [ ] ~ \ | ^ € and form feed) take two septets, the escape
// 0x1B and their code. A character outside both tables becomes '?'.
//
// Note for writers to a modem line: the alphabet puts 'Ξ' on 0x1A and the escape on 0x1B, the
// same bytes that end and cancel a text-mode message; the codec itself keeps them as they are.

QByteArray ToGsm(const QString& text);

// Decodes septets. An escape followed by a code the extension table lacks reads as that code's
// default character; an escape at the very end reads as a space.
QString FromGsm(const QByteArray& septets);

// How many septets the text takes in the alphabet (what a 160-septet message limit counts).
int GsmSeptets(const QString& text);
