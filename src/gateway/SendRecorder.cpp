#include "gateway/SendRecorder.h"

#include "gateway/AttemptRecord.h"
#include "store/StoreSchema.h"

namespace {

// SQLite's words for a connection it could open only for reading (the file could not be written
// then): it stays so until it is opened again.
const QString ReadOnlyWords = QStringLiteral("readonly database");

bool KeptBack(SendOutcome::Kind kind) {
    return kind == SendOutcome::Kind::Interrupted || kind == SendOutcome::Kind::Withheld;
}

} // namespace

SendRecorder::SendRecorder(AppContext& ctx) : ctx_(ctx), journal_(ctx.dataDir) {}

void SendRecorder::recover() {
    try {
        takeJournal();
        flush();
    } catch (const AppError& error) {
        fault_ = error;
    }
}

SendWatch SendRecorder::watch(const OutgoingMessage& row) {
    SendWatch watch;
    watch.alreadyAccepted = row.accepted;
    watch.mayGo = [this, sn = row.sn](int, int) { return mayGo(sn); };
    watch.typing = [this, row](int piece, int pieces) { return typing(row, piece, pieces); };
    watch.accepted = [this, sn = row.sn](int piece, int, const QDateTime& when) {
        accepted(sn, piece, when);
    };
    return watch;
}

void SendRecorder::finish(const SendOutcome& outcome) {
    const auto row = open_.constFind(outcome.sn);
    if (KeptBack(outcome.kind) && row != open_.cend() && row->typed > row->accepted) {
        try {
            journal_.notGone(outcome.sn, row->typed);
        } catch (const AppError& error) {
            fault_ = error;
        }
    }
    if (const std::optional<SendRecord> record = RecordOf(outcome))
        held_.append(*record);
    else
        close(outcome.sn);
    try {
        flush();
    } catch (const AppError& error) {
        fault_ = error; // held until the store takes it
    }
}

void SendRecorder::settle() {
    if (journalTaken_ && held_.isEmpty())
        return;
    fault_.reset();
    try {
        takeJournal();
        flush();
    } catch (const AppError& error) {
        fault_ = error;
        throw;
    }
}

void SendRecorder::probe(qint32 sn) {
    fault_.reset();
    try {
        writeStore([&] { ClaimWaiting(ctx_.store(), sn); });
        if (open_.isEmpty())
            journal_.clear();
    } catch (const AppError& error) {
        fault_ = error;
        throw;
    }
}

bool SendRecorder::mayGo(qint32 sn) {
    try {
        bool waits = false;
        writeStore([&] { waits = ClaimWaiting(ctx_.store(), sn); });
        fault_.reset();
        return waits; // false: deleted, or settled otherwise, since the batch was read
    } catch (const AppError& error) {
        fault_ = error;
        return false;
    }
}

bool SendRecorder::typing(const OutgoingMessage& row, int piece, int pieces) {
    // Counted before the line is written: should the write fail, the piece is noted as not gone.
    open_[row.sn].typed = piece + 1;
    try {
        journal_.textGoing(row.sn, piece + 1, pieces, row.number, row.body);
        return true;
    } catch (const AppError& error) {
        fault_ = error;
        return false;
    }
}

void SendRecorder::accepted(qint32 sn, int piece, const QDateTime& when) {
    open_[sn].accepted = piece + 1;
    try {
        journal_.accepted(sn, piece + 1, when);
    } catch (const AppError& error) {
        // The piece's text line is on disk: after a crash the row fails, it is not sent again.
        fault_ = error;
    }
}

// The rows an earlier run left open, once, and only those still in the store as they were.
void SendRecorder::takeJournal() {
    if (journalTaken_)
        return;
    for (const SendJournal::OpenRow& row : journal_.load()) {
        const std::optional<SendIdentity> identity = SendRowIdentity(ctx_.store(), row.record.sn);
        const QString number = row.number == QLatin1String("-") ? QString() : row.number;
        if (!identity || identity->number != number ||
            SendJournal::digest(identity->body) != row.digest)
            continue;
        held_.append(row.record);
        open_.insert(row.record.sn, {});
    }
    journalTaken_ = true;
    if (open_.isEmpty())
        journal_.clear();
}

void SendRecorder::flush() {
    while (!held_.isEmpty()) {
        const SendRecord record = held_.first();
        writeStore([&] { RecordSend(ctx_.store(), record); });
        held_.removeFirst();
        close(record.sn);
    }
}

// The row's outcome is in the store: its journal lines are done with.
void SendRecorder::close(qint32 sn) {
    if (!open_.remove(sn))
        return;
    try {
        if (open_.isEmpty())
            journal_.clear();
        else
            journal_.recorded(sn);
    } catch (const AppError& error) {
        fault_ = error; // read again after a crash, the lines give the row the same state
    }
}

template <typename Fn> void SendRecorder::writeStore(Fn&& write) {
    if (reopen_) {
        OpenStore(ctx_.dataDir, ctx_.storeConnection);
        reopen_ = false;
    }
    try {
        write();
    } catch (const AppError& error) {
        reopen_ = error.description().contains(ReadOnlyWords);
        throw StoreFault(QStringLiteral("written"), StorePath(ctx_.dataDir), error.description(),
                         ErrorNumber::StoreNotWritable);
    }
}
