/*
 * Turns the text after "AT" into a list of AtCommand values. Blanks outside quotes are dropped
 * first. ReadCommand then reads one basic, ampersand, S-register, dial or extended command at a
 * time from a shared position, and ReadForm or ReadDigits fills in its form and arguments. The
 * remaining functions pick apart a set form's arguments.
 */
#include "AtParser.h"

#include <algorithm>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsExtendedPrefix(char c) {
    return c == '+' || c == '^' || c == '$' || c == '%';
}
bool IsNameCharacter(char c) {
    return IsLetter(c) || IsDigit(c) || c == '!' || c == '-' || c == '.' || c == '_';
}

// Each quote toggles the quoted state, so blanks inside "..." survive; an unbalanced quote keeps
// every blank after it.
QByteArray WithoutBlanks(const QByteArray& body) {
    QByteArray out;
    bool quoted = false;
    for (const char c : body) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (quoted || (c != ' ' && c != '\t')) {
            out += c;
        }
    }
    return out;
}

// Reads the rest of an extended command after its name: "=?", "?", "=args" or nothing.
void ReadForm(const QByteArray& body, qsizetype& pos, AtCommand& command) {
    // Checked before "=" so that "+CSCS=?" is a test form, not a set form with the argument "?".
    if (body.mid(pos, 2) == "=?") {
        command.form = AtCommand::Form::Test;
        pos += 2;
    } else if (pos < body.size() && body.at(pos) == '?') {
        command.form = AtCommand::Form::Read;
        ++pos;
    } else if (pos < body.size() && body.at(pos) == '=') {
        command.form = AtCommand::Form::Set;
        ++pos;
        bool quoted = false;
        // Arguments run to the next ';' outside quotes, and pos is left on it for the caller to
        // skip. A semicolon inside a quoted argument therefore stays part of that argument.
        while (pos < body.size() && (quoted || body.at(pos) != ';')) {
            quoted = body.at(pos) == '"' ? !quoted : quoted;
            command.arguments += body.at(pos++);
        }
    }
}

// A basic command's numeric parameter, if any, as its set form.
void ReadDigits(const QByteArray& body, qsizetype& pos, AtCommand& command) {
    // "E0" becomes a set form with "0"; a bare "E" reads no digit and stays an action.
    while (pos < body.size() && IsDigit(body.at(pos))) {
        command.form = AtCommand::Form::Set;
        command.arguments += body.at(pos++);
    }
}

// Expects pos to lie inside body. It returns with pos past the command, and it upper-cases only
// the name, never the arguments.
std::optional<AtCommand> ReadCommand(const QByteArray& body, qsizetype& pos) {
    AtCommand command;
    const char first = body.at(pos);
    if (IsExtendedPrefix(first)) {
        command.name += body.at(pos++);
        while (pos < body.size() && IsNameCharacter(body.at(pos))) {
            command.name += body.at(pos++);
        }
        if (command.name.size() < 2) {
            return std::nullopt;
        }
        ReadForm(body, pos, command);
    } else if (first == '&' && pos + 1 < body.size() && IsLetter(body.at(pos + 1))) {
        command.name = body.mid(pos, 2);
        pos += 2;
        ReadDigits(body, pos, command);
    } else if ((first == 'S' || first == 's') && pos + 1 < body.size() &&
               IsDigit(body.at(pos + 1))) {
        command.name += body.at(pos++);
        while (pos < body.size() && IsDigit(body.at(pos))) {
            command.name += body.at(pos++);
        }
        ReadForm(body, pos, command);
    } else if (first == 'D' || first == 'd') {
        // Dialling takes the rest of the line as its number.
        command.name = "D";
        // Even ';' is taken, so "D123;E0" dials "123;E0".
        command.form = AtCommand::Form::Set;
        command.arguments = body.mid(pos + 1);
        pos = body.size();
    } else if (IsLetter(first)) {
        // One letter with its digits, so "E0V1" reads as E set to 0 and V set to 1.
        command.name += body.at(pos++);
        ReadDigits(body, pos, command);
    } else {
        return std::nullopt;
    }
    command.name = command.name.toUpper();
    return command;
}

} // namespace

std::optional<QByteArray> CommandLineBody(const QByteArray& line) {
    // The first "AT" anywhere counts, so noise before it is skipped: "xxATE0" gives "E0". toUpper
    // keeps the length, so the index fits the original line.
    const qsizetype at = line.toUpper().indexOf("AT");
    if (at < 0) {
        return std::nullopt;
    }
    return line.mid(at + 2);
}

std::optional<QList<AtCommand>> ParseCommandLine(const QByteArray& body) {
    const QByteArray text = WithoutBlanks(body);
    QList<AtCommand> commands;
    qsizetype pos = 0;
    // An empty body, as from a bare "AT", gives an empty list; a single unreadable command rejects
    // the whole line.
    while (pos < text.size()) {
        if (text.at(pos) == ';') {
            ++pos;
            continue;
        }
        auto command = ReadCommand(text, pos);
        if (!command) {
            return std::nullopt;
        }
        commands << *command;
    }
    return commands;
}

// Always returns at least one element: "" gives one empty element, and "1,,2" gives "1", "" and
// "2"; quotes stay on.
QList<QByteArray> SplitArguments(const QByteArray& arguments) {
    QList<QByteArray> out;
    QByteArray current;
    bool quoted = false;
    for (const char c : arguments) {
        if (c == '"') {
            quoted = !quoted;
        }
        if (c == ',' && !quoted) {
            out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    out << current.trimmed();
    return out;
}

std::optional<QByteArray> Unquoted(const QByteArray& argument) {
    if (argument.size() < 2 || !argument.startsWith('"') || !argument.endsWith('"')) {
        return std::nullopt;
    }
    return argument.mid(1, argument.size() - 2);
}

std::optional<int> Integer(const QByteArray& argument) {
    bool ok = false;
    const int value = argument.toInt(&ok);
    // Digits only, so "-1" fails even though toInt accepts it; toInt fails on overflow, so numbers
    // too long for an int fail as well.
    if (!ok || argument.isEmpty() || !std::all_of(argument.begin(), argument.end(), IsDigit)) {
        return std::nullopt;
    }
    return value;
}
