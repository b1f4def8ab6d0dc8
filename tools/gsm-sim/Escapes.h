#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The escapes every text of the simulator's own formats uses: the sent log, the transcript and
// the words of a control command. \n \r \t \\ \" and \xHH (a character from 00 to FF).

// A text on one line: backslash, CR, LF and tab escaped.
QString EscapeText(const QString& text);

// Bytes on one line: printable ASCII as it is, backslash and everything else escaped.
QString EscapeBytes(const QByteArray& bytes);

// The text with its escapes resolved, or nothing when an escape is malformed.
std::optional<QString> Unescape(const QString& text);

// A control command line split into words: blanks separate words, double quotes group blanks
// into one word ("" is an empty word), escapes work inside and outside quotes.
// Nothing when a quote is left open or an escape is malformed.
std::optional<QStringList> SplitWords(const QString& line);

// One word as a control line needs it: quoted when it is empty or holds blanks or quotes.
// Backslashes are kept, so escapes typed by the user reach the simulator.
QString QuoteWord(const QString& word);
