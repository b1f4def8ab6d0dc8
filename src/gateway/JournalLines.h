#pragma once

#include "gateway/Gateway.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

// Status lines for whoever reads them later. Under systemd standard output and error go to the
// journal, which takes a leading "<N>" as the line's priority (3 error, 4 warning, 6 info); a
// terminal or a file gets the plain line.

// Whether fd is the stream systemd connected to the journal: JOURNAL_STREAM holds its
// "device:inode". A program started from the service with its output redirected inherits the
// variable but not the stream.
bool IsJournalStream(int fd, const QByteArray& journalStream);

// The line as written, with its end of line: "<3>text" for the journal, "text" for anyone else.
QByteArray JournalLine(Gateway::StatusLevel level, const QString& text, bool toJournal);

// Writes the line to stdout or stderr, with its priority when that stream is the journal.
void PrintStatusLine(std::FILE* stream, Gateway::StatusLevel level, const QString& text);
