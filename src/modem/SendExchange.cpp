#include "modem/SendExchange.h"

#include "base/TextCoding.h"
#include "modem/ModemText.h"
#include "modem/Preparation.h"
#include "modem/SerialLink.h"

#include <algorithm>

namespace {

const QString SentText = QStringLiteral("1 Message sent to user.");
const QString RefusedText = QStringLiteral("Error occured in sending SMS.");
const QString NotPreparedText = QStringLiteral("Message not sent to user.");

class SendExchange : public StepExchange {
public:
    SendExchange(const QString& number, const QString& text, qint32 sn,
                 std::function<void(const SendOutcome&)> done, std::shared_ptr<const Clock> clock,
                 const SendLimits& limits, SendWatch watch)
        : sn_(sn), done_(std::move(done)), clock_(std::move(clock)), watch_(std::move(watch)) {
        const QList<QByteArray> messages = ModemMessages(text);
        const bool ucs2 = CodingOf(text) == MessageCoding::Ucs2;
        pieces_ = static_cast<int>(messages.size());
        accepted_ = std::clamp(watch_.alreadyAccepted, 0, pieces_);
        QList<AtStep> steps = SettingsSteps(Preparation(ucs2), limits.preparation, preparation_,
                                            [this] { return onPreparation(); });
        // Under the UCS2 character set the number is written in it too.
        const QByteArray recipient = ucs2 ? ToUcs2Hex(number) : number.toLatin1();
        for (int piece = accepted_; piece < pieces_; ++piece) {
            AtRequest submit;
            submit.command = "AT+CMGS=\"" + recipient + '"';
            submit.limit = limits.result;
            submit.text = messages.at(piece);
            submit.promptLimit = limits.prompt;
            submit.beforeText = [this, piece] { return typing(piece); };
            steps.append({std::move(submit),
                          [this, piece](const AtResult& r) { return onSubmit(r, piece); }});
        }
        setSteps(std::move(steps));
    }

private:
    // The preparation passes when the modem confirmed any of its commands: a refused or silent
    // one among them does not fail the row, a modem that confirmed none does.
    StepVerdict onPreparation() {
        if (preparation_.lost)
            return interrupted();
        if (!preparation_.confirmed)
            return conclude(SendOutcome::Kind::NotPrepared);
        return textGoes(accepted_);
    }

    // A row of several messages is sent once the modem has taken them all; a refusal of any
    // fails it, and the pieces taken before it stay counted.
    StepVerdict onSubmit(const AtResult& result, int piece) {
        if (keptBack_)
            return report(SendOutcome::Kind::Withheld, QString(), std::nullopt);
        if (result.kind == AtResult::Kind::LinkLost)
            return result.textWritten
                       ? report(SendOutcome::Kind::Unconfirmed, RefusedText, PortNotOpenError())
                       : interrupted();
        if (!result.ok()) {
            noPrompt_ = result.kind == AtResult::Kind::NoPrompt;
            return conclude(SendOutcome::Kind::Refused);
        }
        accepted_ = piece + 1;
        if (watch_.accepted)
            watch_.accepted(piece, pieces_, clock_->now());
        return textGoes(accepted_);
    }

    // The next piece goes only when the caller lets it; after the last one the row is sent.
    StepVerdict textGoes(int piece) {
        if (piece >= pieces_)
            return conclude(SendOutcome::Kind::Sent);
        if (watch_.mayGo && !watch_.mayGo(piece, pieces_))
            return report(SendOutcome::Kind::Withheld, QString(), std::nullopt);
        return StepVerdict::Next;
    }

    bool typing(int piece) {
        keptBack_ = watch_.typing && !watch_.typing(piece, pieces_);
        return !keptBack_;
    }

    StepVerdict conclude(SendOutcome::Kind kind) {
        const QString status = kind == SendOutcome::Kind::Sent      ? SentText
                               : kind == SendOutcome::Kind::Refused ? RefusedText
                                                                    : NotPreparedText;
        return report(kind, status, std::nullopt);
    }

    StepVerdict interrupted() {
        return report(SendOutcome::Kind::Interrupted, QString(), PortNotOpenError());
    }

    StepVerdict report(SendOutcome::Kind kind, const QString& status,
                       const std::optional<AppError>& error) {
        done_({kind, status, error, sn_, clock_->now(), accepted_, pieces_, noPrompt_});
        return StepVerdict::Done;
    }

    qint32 sn_;
    std::function<void(const SendOutcome&)> done_;
    std::shared_ptr<const Clock> clock_;
    SettingsTally preparation_;
    SendWatch watch_;
    int pieces_ = 0;
    int accepted_ = 0;
    bool keptBack_ = false; // at the prompt, by the caller
    bool noPrompt_ = false;
};

} // namespace

std::unique_ptr<Exchange> FunctSendSMS(const QString& MobNum, const QString& SMSText, qint32 Rno,
                                       std::function<void(const SendOutcome&)> done,
                                       std::shared_ptr<const Clock> clock, const SendLimits& limits,
                                       SendWatch watch) {
    return std::make_unique<SendExchange>(MobNum, SMSText, Rno, std::move(done), std::move(clock),
                                          limits, std::move(watch));
}
