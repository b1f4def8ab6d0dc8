#pragma once

#include "base/AppError.h"
#include "gateway/AppContext.h"
#include "modem/SendExchange.h"
#include "store/Outbox.h"
#include "store/SendJournal.h"

#include <QHash>
#include <QList>
#include <optional>

// Keeps what the modem was given for each row until the store has it, so that nothing it may
// have taken is handed to it again: not while the store is locked or cannot be written, not
// after a crash (the send journal), not when a later piece of a long text is refused.
//
// Before each piece is announced to the modem, the row is checked to still wait, with a write, so
// a row deleted meanwhile is not sent and a store that cannot be written stops sending before
// anything goes out; at the modem's prompt the journal notes the piece, right before its text is
// written. What an attempt leaves the row as is held until the store takes it; while anything is
// held, or the store or the journal refused, fault() says why and nothing more is sent.
class SendRecorder {
public:
    explicit SendRecorder(AppContext& ctx);

    // At start-up: the rows an earlier run left open in the journal are settled by its rule and
    // recorded as far as the store allows (what it refuses is held).
    void recover();

    // What the send exchange of the row reports to.
    SendWatch watch(const OutgoingMessage& row);

    // The attempt ended: what it leaves the row as is recorded, or held when the store refuses.
    void finish(const SendOutcome& outcome);

    // Records what is held. Raises the fault while anything stays held.
    void settle();

    // After a fault, before rows go out again: raises the fault unless the store takes a write on
    // the waiting row sn and the journal can be written.
    void probe(qint32 sn);

    const std::optional<AppError>& fault() const { return fault_; }

private:
    // Where a row's current attempt stands in the journal, pieces counted from 1.
    struct Open {
        int typed = 0;
        int accepted = 0;
    };

    bool mayGo(qint32 sn);
    bool typing(const OutgoingMessage& row, int piece, int pieces);
    void accepted(qint32 sn, int piece, const QDateTime& when);
    void takeJournal();
    void flush();
    void close(qint32 sn);
    template <typename Fn> void writeStore(Fn&& write);

    AppContext& ctx_;
    SendJournal journal_;
    bool journalTaken_ = false; // the earlier run's rows are held
    QList<SendRecord> held_;    // in the order the attempts ended
    QHash<qint32, Open> open_;  // rows with journal lines not yet closed
    std::optional<AppError> fault_;
    bool reopen_ = false; // the connection was opened read-only: open it afresh
};
