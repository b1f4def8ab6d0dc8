#pragma once

#include <QString>

// Answers the cooperative fixture's books (tools/fixtures) give, word for word.

// "BAL 101" from member 9841000001.
inline const QString Balance101 =
    QStringLiteral("Dear Sir/Mam\r\nA/C (101) Balance is Rs.  6300.00 Cr till date: 68/05/01.");

// "MST 101" from member 9841000001.
inline const QString Statement101 =
    QStringLiteral("A/C: 101\r\n68.05.01 C 5000.00\r\n68.04.28 D 200.00\r\n68.04.15 C 1000.00");

// "DTR 2068.05.01 A" from an enabled key person.
inline const QString Report0501 = QStringLiteral(
    "Report on: 2068/05/01\r\nDEP:\r\n  Dr: 300.00\r\n  Cr: 5800.00\r\nBNK:\r\n  Dr: 5000.00"
    "\r\n  Cr: 0.00\r\nCAS:\r\n  Dr: 800.00\r\n  Cr: 300.00");
