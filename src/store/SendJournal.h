#pragma once

#include "store/Outbox.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <memory>

// The send journal, sending.journal beside the store: what went to the modem for which row, kept
// on disk before the store has it, so that no piece the modem may have taken is handed to it
// again after a crash or while the store cannot be written.
//
// One line per event, fsync'd before the call returns:
//   T <sn> <piece> <pieces> <number> <digest>   piece (from 1) of pieces is typed at the prompt
//   A <sn> <piece> <yyyy-MM-ddTHH:mm:ss>         the modem accepted it
//   N <sn> <piece>                               its text did not go after all
//   R <sn>                                       the row's outcome is in the store
// The file is emptied once no row is left open. The number and the digest of the row's Msg tell
// the row apart from another that took its serial in a store made anew.
//
// What a row's lines after its last R mean when a program finds them at start-up:
// - its last piece accepted, and the text's last: sent, at the time of that acceptance;
// - its last piece accepted, pieces left: waiting, the next attempt sends the rest;
// - its last piece not gone (N): waiting, with the pieces before it taken;
// - its last piece typed without an answer (killed between the prompt and the modem's answer):
//   nobody knows whether it went, so it is never sent blindly again: the row fails ("Error",
//   among the drafts for the operator) with the pieces before it counted.
// A row stopped before its piece's prompt has no line for that piece: nothing of it was typed,
// and the row stays as the store has it.
class SendJournal {
public:
    explicit SendJournal(const QString& dataDir);
    ~SendJournal();
    SendJournal(const SendJournal&) = delete;
    SendJournal& operator=(const SendJournal&) = delete;

    QString path() const { return path_; }

    // Each raises StoreFault("written", path) when the line cannot be made durable.
    void textGoing(qint32 sn, int piece, int pieces, const QString& number, const QString& body);
    void accepted(qint32 sn, int piece, const QDateTime& when);
    void notGone(qint32 sn, int piece);
    void recorded(qint32 sn);
    // No row is open: the file is emptied.
    void clear();

    // A row an earlier run left open, and the record the rule above gives it.
    struct OpenRow {
        SendRecord record;
        QString number;
        QString digest;
    };
    // The rows left open, in the order they were first written. Raises StoreFault("read", path)
    // when the file exists and cannot be read.
    QList<OpenRow> load() const;

    // What the journal keeps of a row's Msg.
    static QString digest(const QString& body);

private:
    void append(const QString& line);
    void open();

    QString path_;
    std::unique_ptr<QFile> file_;
};
