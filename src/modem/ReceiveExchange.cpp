#include "modem/ReceiveExchange.h"

#include "base/GsmAlphabet.h"
#include "modem/AtChannel.h"
#include "modem/Preparation.h"
#include "modem/SerialLink.h"

namespace {

AtRequest Command(const QByteArray& command, std::chrono::milliseconds limit) {
    AtRequest request;
    request.command = command;
    request.limit = limit;
    return request;
}

QByteArray Quoted(QByteArrayView text) {
    return '"' + text.toByteArray() + '"';
}

// The answer's lines as text: the modem writes them in the GSM alphabet (AT+CSCS="GSM").
QStringList TextLines(const QList<QByteArray>& lines) {
    QStringList text;
    text.reserve(lines.size());
    for (const QByteArray& line : lines)
        text.append(FromGsm(line));
    return text;
}

// What an announced read and a listing share: reading one place, taking a received message into
// the inbox, deleting it, and the outcome.
class ReceiveExchange : public StepExchange {
public:
    ReceiveExchange(std::shared_ptr<ModemSession> session, InboxTaker take, ReceiveDone done,
                    const ReceiveLimits& limits)
        : session_(std::move(session)), limits_(limits), take_(std::move(take)),
          done_(std::move(done)) {}

protected:
    // AT+CMGR=<index>; a received message there is taken and its deletion comes next. A refusal
    // (an empty place) goes on with the rest, silence does not.
    AtStep readStep(int index) {
        return {Command("AT+CMGR=" + QByteArray::number(index), limits_.read),
                [this, index](const AtResult& result) {
                    if (!result.ok())
                        return unlessSilent(result);
                    std::optional<ReceivedMessage> message =
                        ParseReadAnswer(TextLines(result.lines));
                    if (!message || !IsReceivedStatus(message->status))
                        return StepVerdict::Next;
                    message->index = index;
                    return take(*message);
                }};
    }

    // AT+CPMS="<memory>": what follows reads and deletes there. A refusal leaves the modem where it
    // was; the read is tried there all the same.
    AtStep selectStep(const QString& memory) {
        return {Command("AT+CPMS=" + Quoted(memory.toLatin1()), limits_.preparation),
                [this, memory](const AtResult& result) {
                    if (result.ok())
                        session_->reading = memory;
                    return result.kind == AtResult::Kind::LinkLost ? lostPort() : StepVerdict::Next;
                }};
    }

    StepVerdict unlessSilent(const AtResult& result) {
        if (result.kind == AtResult::Kind::LinkLost)
            return lostPort();
        if (result.kind == AtResult::Kind::Timeout)
            return silent();
        return StepVerdict::Next;
    }
    StepVerdict silent() {
        outcome_.unanswered = true;
        return StepVerdict::Done;
    }
    StepVerdict lostPort() {
        outcome_.error = PortNotOpenError();
        return StepVerdict::Done;
    }

    void concluded() override {
        using Kind = ReceiveOutcome::Kind;
        outcome_.kind = !outcome_.taken.isEmpty() ? Kind::Received
                        : outcome_.error          ? Kind::Interrupted
                                                  : Kind::NothingRead;
        done_(outcome_);
    }

    std::shared_ptr<ModemSession> session_;
    ReceiveLimits limits_;
    SettingsTally tally_;
    ReceiveOutcome outcome_;

private:
    // Into the inbox, then "AT", "AT+CMGF=1", "AT+CMGD=<index>". An inbox that cannot keep it
    // ends the exchange: this message and the rest stay in the modem.
    StepVerdict take(const ReceivedMessage& message) {
        try {
            take_(message);
        } catch (const AppError& error) {
            outcome_.error = error;
            return StepVerdict::Done;
        }
        outcome_.taken.append({message, false});
        const qsizetype taken = outcome_.taken.size() - 1;
        const auto next = [this](const AtResult& r) { return unlessSilent(r); };
        insertNext({
            {Command("AT", limits_.removal), next},
            {Command("AT+CMGF=1", limits_.removal), next},
            {Command("AT+CMGD=" + QByteArray::number(message.index), limits_.removal),
             [this, taken](const AtResult& result) {
                 outcome_.taken[taken].deleted = result.ok();
                 return unlessSilent(result);
             }},
        });
        return StepVerdict::Next;
    }

    InboxTaker take_;
    ReceiveDone done_;
};

class AnnouncedRead : public ReceiveExchange {
public:
    AnnouncedRead(int index, const QString& memory, std::shared_ptr<ModemSession> session,
                  InboxTaker take, ReceiveDone done, const ReceiveLimits& limits)
        : ReceiveExchange(std::move(session), std::move(take), std::move(done), limits),
          memory_(memory) {
        QList<AtStep> steps = SettingsSteps(Preparation(), limits.preparation, tally_,
                                            [this] { return onPrepared(); });
        steps.append(readStep(index));
        setSteps(std::move(steps));
    }

private:
    // A modem that answered none of the preparation is not asked to read.
    StepVerdict onPrepared() {
        if (tally_.lost)
            return lostPort();
        if (!tally_.answered)
            return silent();
        if (session_->reading != memory_)
            insertNext({selectStep(memory_)});
        return StepVerdict::Next;
    }

    QString memory_;
};

class Listing : public ReceiveExchange {
public:
    using ReceiveExchange::ReceiveExchange;

    // What the listing begins with is decided when it runs: the port may have opened again since
    // it was queued.
    void start(AtChannel& channel) override {
        const bool opening = !session_->setUp;
        QList<AtStep> steps;
        if (opening) {
            channel.cancelPending();
            steps.append(wakeStep(1));
        }
        const QByteArray storage = Quoted(SessionStorage);
        const QList<QByteArray> settings{
            "AT+CMGF=1",         "AT+CSCS=\"GSM\"",
            "AT+CNMI=2,1,0,0,0", "AT+CPMS=" + storage + ',' + storage + ',' + storage,
            "AT+CSDH=1",
        };
        steps.append(SettingsSteps(
            settings, limits_.preparation, tally_, [this] { return onSetUp(); },
            [this](const QByteArray& command, const AtResult& result) {
                if (command.startsWith("AT+CPMS"))
                    session_->reading =
                        result.ok() ? QString::fromLatin1(SessionStorage) : QString();
            }));
        steps.append(listStep());
        setSteps(std::move(steps));
        StepExchange::start(channel);
    }

private:
    // "AT" until the modem answers, a few times at most.
    AtStep wakeStep(int attempt) {
        return {Command("AT", limits_.preparation), [this, attempt](const AtResult& result) {
                    if (result.kind != AtResult::Kind::Timeout)
                        return unlessSilent(result);
                    if (attempt == WakeTries)
                        return silent();
                    insertNext({wakeStep(attempt + 1)});
                    return StepVerdict::Next;
                }};
    }

    StepVerdict onSetUp() {
        if (tally_.lost)
            return lostPort();
        if (!tally_.answered)
            return silent();
        session_->setUp = true;
        return StepVerdict::Next;
    }

    // The listing says where the received messages are; each is read alone.
    AtStep listStep() {
        return {Command("AT+CMGL=\"ALL\"", limits_.list), [this](const AtResult& result) {
                    if (!result.ok())
                        return result.refused() ? StepVerdict::Done : unlessSilent(result);
                    QList<AtStep> reads;
                    for (const ListedMessage& listed : ParseListing(TextLines(result.lines)))
                        if (IsReceivedStatus(listed.status))
                            reads.append(readStep(listed.index));
                    insertNext(reads);
                    return StepVerdict::Next;
                }};
    }
};

} // namespace

std::unique_ptr<Exchange> FunctReceiveSMS(int index, const QString& memory,
                                          std::shared_ptr<ModemSession> session, InboxTaker take,
                                          ReceiveDone done, const ReceiveLimits& limits) {
    return std::make_unique<AnnouncedRead>(index, memory, std::move(session), std::move(take),
                                           std::move(done), limits);
}

std::unique_ptr<Exchange> ListStoredMessages(std::shared_ptr<ModemSession> session, InboxTaker take,
                                             ReceiveDone done, const ReceiveLimits& limits) {
    return std::make_unique<Listing>(std::move(session), std::move(take), std::move(done), limits);
}
