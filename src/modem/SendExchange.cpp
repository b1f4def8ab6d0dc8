#include "modem/SendExchange.h"

#include "modem/ModemText.h"
#include "modem/Preparation.h"
#include "modem/SerialLink.h"

namespace {

const QString SentText = QStringLiteral("1 Message sent to user.");
const QString RefusedText = QStringLiteral("Error occured in sending SMS.");
const QString NotPreparedText = QStringLiteral("Message not sent to user.");

class SendExchange : public StepExchange {
public:
    SendExchange(const QString& number, const QString& text, qint32 sn,
                 std::function<void(const SendOutcome&)> done, std::shared_ptr<const Clock> clock,
                 const SendLimits& limits)
        : sn_(sn), done_(std::move(done)), clock_(std::move(clock)) {
        QList<AtStep> steps = SettingsSteps(Preparation(), limits.preparation, preparation_,
                                            [this] { return onPreparation(); });
        const QList<QByteArray> messages = ModemMessages(text);
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const bool last = i + 1 == messages.size();
            AtRequest submit;
            submit.command = "AT+CMGS=\"" + number.toLatin1() + '"';
            submit.limit = limits.result;
            submit.text = messages.at(i);
            submit.promptLimit = limits.prompt;
            steps.append(
                {std::move(submit), [this, last](const AtResult& r) { return onSubmit(r, last); }});
        }
        setSteps(std::move(steps));
    }

private:
    // The preparation passes when the modem confirmed any of its commands: a refused or silent
    // one among them does not fail the row, a modem that confirmed none does.
    StepVerdict onPreparation() {
        if (preparation_.lost)
            return interrupted(PortNotOpenError());
        if (!preparation_.confirmed)
            return conclude(SendOutcome::Kind::NotPrepared);
        return StepVerdict::Next;
    }

    // A row of several messages is sent once the modem has taken them all; a refusal of any
    // fails it.
    StepVerdict onSubmit(const AtResult& result, bool last) {
        if (result.kind == AtResult::Kind::LinkLost)
            return interrupted(PortNotOpenError());
        if (!result.ok())
            return conclude(SendOutcome::Kind::Refused);
        return last ? conclude(SendOutcome::Kind::Sent) : StepVerdict::Next;
    }

    StepVerdict conclude(SendOutcome::Kind kind) {
        const QString status = kind == SendOutcome::Kind::Sent      ? SentText
                               : kind == SendOutcome::Kind::Refused ? RefusedText
                                                                    : NotPreparedText;
        return report(kind, status, std::nullopt);
    }

    StepVerdict interrupted(const AppError& error) {
        return report(SendOutcome::Kind::Interrupted, QString(), error);
    }

    StepVerdict report(SendOutcome::Kind kind, const QString& status,
                       const std::optional<AppError>& error) {
        done_({kind, status, error, sn_, clock_->now()});
        return StepVerdict::Done;
    }

    qint32 sn_;
    std::function<void(const SendOutcome&)> done_;
    std::shared_ptr<const Clock> clock_;
    SettingsTally preparation_;
};

} // namespace

std::unique_ptr<Exchange> FunctSendSMS(const QString& MobNum, const QString& SMSText, qint32 Rno,
                                       std::function<void(const SendOutcome&)> done,
                                       std::shared_ptr<const Clock> clock,
                                       const SendLimits& limits) {
    return std::make_unique<SendExchange>(MobNum, SMSText, Rno, std::move(done), std::move(clock),
                                          limits);
}
