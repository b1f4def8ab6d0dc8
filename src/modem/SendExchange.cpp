#include "modem/SendExchange.h"

#include "app/AppState.h"
#include "modem/ModemText.h"
#include "modem/SerialLink.h"
#include "store/Sql.h"

namespace {

const QString SentText = QStringLiteral("1 Message sent to user.");
const QString RefusedText = QStringLiteral("Error occured in sending SMS.");
const QString NotPreparedText = QStringLiteral("Message not sent to user.");

class SendExchange : public StepExchange {
public:
    SendExchange(const QString& number, const QString& text, qint32 sn,
                 std::function<void(const SendOutcome&)> done, const SendLimits& limits)
        : sn_(sn), done_(std::move(done)) {
        QList<AtStep> steps;
        for (std::size_t i = 0; i < PreparationCommands.size(); ++i) {
            const bool last = i + 1 == PreparationCommands.size();
            AtRequest prepare;
            prepare.command = PreparationCommands.at(i);
            prepare.limit = limits.preparation;
            steps.append(
                {prepare, [this, last](const AtResult& r) { return onPreparation(r, last); }});
        }
        AtRequest submit;
        submit.command = "AT+CMGS=\"" + number.toLatin1() + '"';
        submit.limit = limits.result;
        submit.text = ModemText(text);
        submit.promptLimit = limits.prompt;
        steps.append({std::move(submit), [this](const AtResult& r) { return onSubmit(r); }});
        setSteps(std::move(steps));
    }

private:
    // The preparation passes when the modem confirms any of its commands; silence means it is
    // off, and the row fails at once.
    StepVerdict onPreparation(const AtResult& result, bool last) {
        if (result.kind == AtResult::Kind::LinkLost)
            return interrupted(PortNotOpenError());
        if (result.kind == AtResult::Kind::Timeout)
            return conclude(SendOutcome::Kind::NotPrepared);
        confirmed_ = confirmed_ || result.ok();
        if (last && !confirmed_)
            return conclude(SendOutcome::Kind::NotPrepared);
        return StepVerdict::Next;
    }

    StepVerdict onSubmit(const AtResult& result) {
        if (result.kind == AtResult::Kind::LinkLost)
            return interrupted(PortNotOpenError());
        return conclude(result.ok() ? SendOutcome::Kind::Sent : SendOutcome::Kind::Refused);
    }

    // Records the outcome in the row, then reports it.
    StepVerdict conclude(SendOutcome::Kind kind) {
        try {
            switch (kind) {
            case SendOutcome::Kind::Sent:
                MarkSent(StoreDb(), sn_, Now());
                return report({kind, SentText, std::nullopt});
            case SendOutcome::Kind::Refused:
                MarkRefused(StoreDb(), sn_);
                return report({kind, RefusedText, std::nullopt});
            default:
                MarkNotPrepared(StoreDb(), sn_, Now());
                return report({kind, NotPreparedText, std::nullopt});
            }
        } catch (const AppError& error) {
            return interrupted(error);
        }
    }

    StepVerdict interrupted(const AppError& error) {
        return report({SendOutcome::Kind::Interrupted, QString(), error});
    }

    StepVerdict report(const SendOutcome& outcome) {
        done_(outcome);
        return StepVerdict::Done;
    }

    qint32 sn_;
    std::function<void(const SendOutcome&)> done_;
    bool confirmed_ = false;
};

} // namespace

std::unique_ptr<Exchange> FunctSendSMS(const QString& MobNum, const QString& SMSText, qint32 Rno,
                                       std::function<void(const SendOutcome&)> done,
                                       const SendLimits& limits) {
    return std::make_unique<SendExchange>(MobNum, SMSText, Rno, std::move(done), limits);
}
