#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

// One command of an AT command line.
struct AtCommand {
    enum class Form { Action, Read, Test, Set };

    QByteArray name; // upper case: "E", "&F", "S0", "+CMGS"
    Form form = Form::Action;
    QByteArray arguments; // of the set form, as typed (quotes kept)
};

// What follows the first "AT" of a line (in any letter case), or nothing when the line holds no
// "AT": a modem ignores such a line.
std::optional<QByteArray> CommandLineBody(const QByteArray& line);

// The commands of a command line's body: basic ones ("E0", "H", "&F", "S7=30") and extended
// ones ("+CMGF=1", "+CPIN?", "+CSCS=?") separated by ";". Blanks outside quotes do not count
// ("AT H" is "ATH"). Nothing when the body is malformed.
std::optional<QList<AtCommand>> ParseCommandLine(const QByteArray& body);

// The arguments of a set form split at commas outside quotes, each trimmed.
QList<QByteArray> SplitArguments(const QByteArray& arguments);

// A quoted argument without its quotes, or nothing when it is not quoted.
std::optional<QByteArray> Unquoted(const QByteArray& argument);

// A decimal argument, or nothing.
std::optional<int> Integer(const QByteArray& argument);
