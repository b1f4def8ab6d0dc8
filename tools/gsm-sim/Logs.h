#pragma once

#include "Messages.h"

#include <QFile>
#include <QString>

// The log of accepted messages, one line each: ISO time, number and text, separated by tabs,
// the text with backslash, CR, LF and tab escaped. Written through at once, so readers see every
// line as soon as the modem has answered. Without a path nothing is written.
class SentLog {
public:
    bool open(const QString& path, QString* error);
    void append(const SentMessage& message);

private:
    QFile file_;
};

// Every byte on the line, both ways, one line per chunk as it passed: time, who wrote it
// ("program>" or "modem>") and the escaped bytes. Events of the line itself (up, down) are lines
// whose second word is "#".
class Transcript {
public:
    enum class Direction { ToModem, FromModem };

    bool open(const QString& path, QString* error);
    void record(Direction direction, const QByteArray& bytes);
    void note(const QString& event);

private:
    void writeLine(const QString& line);

    QFile file_;
};
