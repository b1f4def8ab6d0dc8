#pragma once

#include <QString>
#include <QStringView>

// The arithmetic and text rules every layer shares. Each is written once, here.

// The number a text begins with, after leading blanks: sign, digits, one decimal point.
// "12abc" is 12, "abc" is 0, "0012" is 12.
double NumericValue(QStringView text);

// Date fields: digits only, reading stops at the first non-digit, none gives 0.
long long LeadingDigits(QStringView text);

// Whole rupees, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);
// Two decimals, halves to even at the second decimal.
double RoundHalfEven2(double value);

// Fixed two decimals, no grouping, minus sign when negative: "1234.50".
QString Money(double value);

// No exponent, no trailing zeros, up to 15 significant digits: 12, 13.5, 9841000001.
QString ShortestDecimal(double value);

// A valid mobile number for lists and pickers: ten characters beginning with "98".
bool IsValidMobile(QStringView text);

// The text with every blank removed.
QString WithoutBlanks(QStringView text);
