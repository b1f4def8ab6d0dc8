#include "modem/ReceiveExchange.h"

#include "modem/AtChannel.h"
#include "modem/GsmAlphabet.h"
#include "modem/SerialLink.h"

#include <QSet>

namespace {

using Parse = std::function<QList<ReceivedMessage>(const QStringList&)>;

// Messages the modem received, read or not; not those it keeps for sending.
bool IsReceived(const ReceivedMessage& message) {
    return message.status == QStringLiteral("REC UNREAD") ||
           message.status == QStringLiteral("REC READ");
}

// The answer's lines as text: the modem writes them in the GSM alphabet (AT+CSCS="GSM").
QStringList TextLines(const QList<QByteArray>& lines) {
    QStringList text;
    text.reserve(lines.size());
    for (const QByteArray& line : lines)
        text.append(FromGsm(line));
    return text;
}

// After a preparation or deleting command: a refusal does not stop the stage, silence or a lost
// port does (the modem is off or gone).
StepVerdict GoOnUnlessSilent(const AtResult& result, bool& lost) {
    lost = result.kind == AtResult::Kind::LinkLost;
    const bool silent = lost || result.kind == AtResult::Kind::Timeout;
    return silent ? StepVerdict::Done : StepVerdict::Next;
}

AtRequest Command(const QByteArray& command, std::chrono::milliseconds limit) {
    AtRequest request;
    request.command = command;
    request.limit = limit;
    return request;
}

// The preparation, then the command that reads; keeps what the modem answered to that command.
class ReadingSteps : public StepExchange {
public:
    ReadingSteps(const AtRequest& reading, std::chrono::milliseconds preparation) {
        QList<AtStep> steps;
        // A refusal of the preparation is left to the read to tell.
        for (const char* command : PreparationCommands)
            steps.append({Command(command, preparation),
                          [this](const AtResult& r) { return GoOnUnlessSilent(r, lost); }});
        steps.append({reading, [this](const AtResult& r) {
                          lost = r.kind == AtResult::Kind::LinkLost;
                          answer = r;
                          return StepVerdict::Done;
                      }});
        setSteps(std::move(steps));
    }

    std::optional<AtResult> answer; // none when the modem stayed silent to the preparation
    bool lost = false;
};

// "AT", "AT+CMGF=1" and "AT+CMGD=<i>" for each index; notes which deletions the modem confirmed.
// Silence or a lost port ends it: the rest stay in the modem.
class RemovalSteps : public StepExchange {
public:
    RemovalSteps(const QList<int>& indexes, std::chrono::milliseconds limit) {
        QList<AtStep> steps;
        const auto next = [this](const AtResult& r) { return GoOnUnlessSilent(r, lost); };
        for (const int index : indexes) {
            steps.append({Command("AT", limit), next});
            steps.append({Command("AT+CMGF=1", limit), next});
            steps.append({Command("AT+CMGD=" + QByteArray::number(index), limit),
                          [this, index](const AtResult& r) {
                              if (r.ok())
                                  deleted.insert(index);
                              return GoOnUnlessSilent(r, lost);
                          }});
        }
        setSteps(std::move(steps));
    }

    QSet<int> deleted;
    bool lost = false;
};

// Reads, takes what was received into the inbox, then deletes what the inbox kept. Each stage is
// a step table of its own, run on the channel in turn.
class InboxExchange : public Exchange {
public:
    InboxExchange(AtRequest reading, Parse parse, InboxTaker take,
                  std::function<void(const ReceiveOutcome&)> done, const ReceiveLimits& limits)
        : reading_(std::move(reading)), parse_(std::move(parse)), take_(std::move(take)),
          done_(std::move(done)), limits_(limits) {}

    void start(AtChannel& channel) override {
        channel_ = &channel;
        auto reading = std::make_unique<ReadingSteps>(reading_, limits_.preparation);
        ReadingSteps& steps = *reading;
        runStage(std::move(reading), [this, &steps] { onRead(steps); });
    }

private:
    void runStage(std::unique_ptr<StepExchange> stage, std::function<void()> then) {
        if (stage_)
            stage_.release()->deleteLater(); // it is still emitting finished()
        stage_ = std::move(stage);
        connect(stage_.get(), &Exchange::finished, this, std::move(then));
        stage_->start(*channel_);
    }

    void onRead(const ReadingSteps& reading) {
        if (reading.lost)
            error_ = PortNotOpenError();
        if (!reading.answer || !reading.answer->ok())
            return report();
        takeReceived(parse_(TextLines(reading.answer->lines)));
        if (taken_.isEmpty())
            return report();
        QList<int> indexes;
        for (const TakenMessage& taken : std::as_const(taken_))
            indexes.append(taken.message.index);
        auto removal = std::make_unique<RemovalSteps>(indexes, limits_.removal);
        RemovalSteps& steps = *removal;
        runStage(std::move(removal), [this, &steps] { onRemoved(steps); });
    }

    // In order, until the inbox refuses one: that one and the rest stay in the modem.
    void takeReceived(const QList<ReceivedMessage>& messages) {
        for (const ReceivedMessage& message : messages) {
            if (!IsReceived(message))
                continue;
            try {
                take_(message);
            } catch (const AppError& error) {
                error_ = error;
                return;
            }
            taken_.append({message, false});
        }
    }

    void onRemoved(const RemovalSteps& removal) {
        for (TakenMessage& taken : taken_)
            taken.deleted = removal.deleted.contains(taken.message.index);
        if (removal.lost && !error_)
            error_ = PortNotOpenError();
        report();
    }

    void report() {
        using Kind = ReceiveOutcome::Kind;
        const Kind kind = !taken_.isEmpty() ? Kind::Received
                          : error_          ? Kind::Interrupted
                                            : Kind::NothingRead;
        done_({kind, taken_, error_});
        emit finished();
    }

    AtRequest reading_;
    Parse parse_;
    InboxTaker take_;
    std::function<void(const ReceiveOutcome&)> done_;
    ReceiveLimits limits_;
    AtChannel* channel_ = nullptr;
    std::unique_ptr<StepExchange> stage_;
    QList<TakenMessage> taken_;
    std::optional<AppError> error_;
};

AtRequest Reading(const QByteArray& command, std::chrono::milliseconds limit,
                  const ReceiveLimits& limits) {
    AtRequest request = Command(command, limit);
    request.settle = limits.settle;
    return request;
}

} // namespace

std::unique_ptr<Exchange> FunctReceiveSMS(int index, InboxTaker take,
                                          std::function<void(const ReceiveOutcome&)> done,
                                          const ReceiveLimits& limits) {
    const Parse parse = [index](const QStringList& lines) {
        std::optional<ReceivedMessage> message = ParseReadAnswer(lines);
        if (!message)
            return QList<ReceivedMessage>{};
        message->index = index;
        return QList<ReceivedMessage>{*message};
    };
    return std::make_unique<InboxExchange>(
        Reading("AT+CMGR=" + QByteArray::number(index), limits.read, limits), parse,
        std::move(take), std::move(done), limits);
}

std::unique_ptr<Exchange> ListStoredMessages(InboxTaker take,
                                             std::function<void(const ReceiveOutcome&)> done,
                                             const ReceiveLimits& limits) {
    return std::make_unique<InboxExchange>(Reading("AT+CMGL=\"ALL\"", limits.list, limits),
                                           &ParseListAnswer, std::move(take), std::move(done),
                                           limits);
}
