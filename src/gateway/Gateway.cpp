#include "gateway/Gateway.h"

#include "gateway/ModemApplication.h"
#include "store/ConfigurationReader.h"
#include "store/Mailboxes.h"
#include "store/Outbox.h"
#include "store/SettingsRows.h"
#include "store/StoreFormats.h"
#include "store/StoreSchema.h"

#include <utility>

namespace {

const QString DefaultOffice = QStringLiteral("From: Quorvex");
const QString NoDeviceText = QStringLiteral("Searching Device for connection.");
constexpr int SmallFont = 10;
constexpr int LargeFont = 12;

} // namespace

Gateway::Gateway(AppContext& ctx, std::unique_ptr<SerialLink> link, QObject* parent)
    : QObject(parent), ctx_(ctx), recorder_(ctx), link_(std::move(link)), channel_(*link_),
      runner_(channel_), replies_(ctx), intake_(ctx, replies_),
      receiving_(
          *link_, channel_, runner_, intake_, [this] { return modemIdle(); }, ctx.storageListing),
      watch_(
          *link_, runner_, [this] { return modemIdle(); }, [this] { return storedPin(); }) {
    Timer1.setInterval(StartInterval);
    connect(&Timer1, &QTimer::timeout, this, &Gateway::tick);
    connect(link_.get(), &SerialLink::lost, this, &Gateway::onPortLost);
    connect(&receiving_, &Receiving::statusChanged, this,
            [this](const QString& text) { setStatus(text); });
    connect(&receiving_, &Receiving::traffic, this, [this] {
        LngTick = 0;
        countsRead_.invalidate();
    });
    connect(&receiving_, &Receiving::failed, this, [this](const AppError& error) {
        modemError_ = error;
        showStoreFault(error);
    });
    connect(&watch_, &ModemWatch::stateChanged, this, &Gateway::modemStateChanged);
    // What a locked SIM made the modem refuse at the port's opening is set up again.
    connect(&watch_, &ModemWatch::simUnlocked, &receiving_, &Receiving::portOpened);
    stopGrace_.setSingleShot(true);
    stopGrace_.setInterval(StopGrace);
    connect(&stopGrace_, &QTimer::timeout, this, &Gateway::endStop);
    connect(&runner_, &ExchangeRunner::becameIdle, this, &Gateway::stopIfIdle);
    connect(&replies_, &AutoReplies::settled, this, &Gateway::stopIfIdle);
    connect(&replies_, &AutoReplies::failed, this,
            [this](const QString& sender, qint32 receiveSn, const AppError& error) {
                emit replyFailed(QStringLiteral("No reply to %1 (inbox %2): %3")
                                     .arg(sender)
                                     .arg(receiveSn)
                                     .arg(error.text()));
            });
}

Gateway::~Gateway() = default;

bool Gateway::StartUp(const std::function<void()>& present) {
    Timer1.start();
    try {
        try {
            OpenStore(ctx_.dataDir, ctx_.storeConnection);
            UpgradeStore(ctx_.store());
        } catch (const AppError&) {
            storeFailed_ = true;
            throw;
        }
        recorder_.recover();
        LngPort = ReadPortSetting(ctx_.store(), ctx_.config);
        if (!ctx_.readSettings() && ctx_.config.StrOffice.isEmpty())
            ctx_.config.StrOffice = DefaultOffice;
        StartModemApplication(ctx_.config.StrModemApp);
        if (present)
            present();
        if (!link_->isOpen()) {
            OpenModemPort(LngPort);
            setStatus(QStringLiteral("Connection Ready."));
        }
        emit deviceSettingEnabledChanged(true);
        return true;
    } catch (const AppError& error) {
        setStatus(error.description() + u'.', 0, StatusLevel::Error);
        emit deviceSettingEnabledChanged(true);
        emit startupFailed(error);
        return false;
    }
}

void Gateway::OpenModemPort(qint32 port) {
    OpenModemPort(PortChoice{port, ctx_.config.StrPortName});
}

void Gateway::OpenModemPort(const PortChoice& port) {
    const bool wasOpen = link_->isOpen();
    link_->open(port);
    if (!wasOpen) {
        receiving_.portOpened();
        watch_.portOpened();
    }
}

void Gateway::Stop() {
    if (stopping_)
        return endStop();
    stopping_ = true;
    Timer1.stop();
    receiving_.stop();
    watch_.stop();
    batch_.clear();
    runner_.dropQueued();
    if (runner_.idle() && replies_.idle())
        return endStop();
    stopGrace_.start();
}

// A reply being built is queued before the end, so that it goes out at the next start.
void Gateway::stopIfIdle() {
    if (stopping_ && runner_.idle() && replies_.idle())
        endStop();
}

void Gateway::endStop() {
    if (stopped_)
        return;
    stopped_ = true;
    stopGrace_.stop();
    channel_.abandon();
    link_->close();
    emit stopped();
}

void Gateway::SetTimerInterval(int ms) {
    if (ms <= 0) {
        Timer1.stop();
        return;
    }
    Timer1.start(ms);
}

int Gateway::timerInterval() const {
    return Timer1.isActive() ? Timer1.interval() : 0;
}

void Gateway::tick() {
    ++LngTick;
    if (storeFailed_ || pausing())
        return;
    std::optional<AppError> error = std::exchange(modemError_, std::nullopt);
    try {
        reopenPortIfQuiet();
        sendWaitingRows();
    } catch (const AppError& e) {
        error = e;
    }
    if (error)
        showStoreFault(*error);
    try {
        refreshCounts();
        refreshStatus(error);
    } catch (const AppError& e) {
        // The store itself cannot be read: say so and keep ticking.
        setStatus(e.description() + u'.', SmallFont, StatusLevel::Error);
    }
}

// After a batch the modem rests; the pause counts only once it is idle again, so a slow batch
// never eats into it.
bool Gateway::pausing() {
    if (IntSent < BatchSize)
        return false;
    if (modemIdle() && ++LngPause >= PauseTicks) {
        IntSent = 0;
        LngPause = 0;
    }
    return true;
}

void Gateway::reopenPortIfQuiet() {
    if (link_->isOpen() || LngTick < StatusTicks)
        return;
    OpenModemPort(LngPort);
    emit deviceSettingEnabledChanged(false);
    setStatus(QStringLiteral("Connection Ready."));
}

// Hands up to five waiting rows to the modem, one after the other; a tick takes no rows while a
// batch is in flight. Nothing goes while the store has not taken what earlier attempts left, or
// refuses a write.
void Gateway::sendWaitingRows() {
    recorder_.settle();
    // A locked SIM refuses every message: they wait for it instead of failing.
    if (!autoReply_ || sending() || watch_.state().simLocked())
        return;
    QList<OutgoingMessage> rows = WaitingMessages(ctx_.store(), BatchSize, ctx_.config.StrOffice);
    if (rows.isEmpty())
        return;
    if (!link_->isOpen())
        throw PortNotOpenError();
    if (recorder_.fault())
        recorder_.probe(rows.first().sn);
    batch_ = std::move(rows);
    sendNextRow();
}

void Gateway::sendNextRow() {
    if (batch_.isEmpty())
        return;
    const OutgoingMessage row = batch_.takeFirst();
    sendingRow_ = true;
    runner_.enqueue(FunctSendSMS(
        row.number, row.text, row.sn, [this](const SendOutcome& outcome) { onAttempt(outcome); },
        ctx_.clock, sendLimits_, heldWhileSimLocked(recorder_.watch(row))));
}

// The SIM's state read at a port's opening comes after a batch may have been handed over: a
// message reaching the modem while its SIM is locked is kept back, waiting, with the rest of the
// batch.
SendWatch Gateway::heldWhileSimLocked(SendWatch watch) {
    watch.mayGo = [this, mayGo = std::move(watch.mayGo)](int piece, int pieces) {
        if (watch_.state().simLocked()) {
            batch_.clear();
            return false;
        }
        return !mayGo || mayGo(piece, pieces);
    };
    return watch;
}

void Gateway::onAttempt(const SendOutcome& outcome) {
    sendingRow_ = false;
    recorder_.finish(outcome);
    const bool handedOver = outcome.kind != SendOutcome::Kind::Interrupted &&
                            outcome.kind != SendOutcome::Kind::Withheld;
    if (handedOver)
        ++IntSent;
    if (outcome.kind == SendOutcome::Kind::Sent)
        countsRead_.invalidate();
    if (!outcome.status.isEmpty())
        setStatus(outcome.status, 0,
                  outcome.kind == SendOutcome::Kind::Sent ? StatusLevel::Info
                                                          : StatusLevel::Warning);
    if (outcome.pastPreparation())
        LngTick = 0;
    const std::optional<AppError> error = outcome.error ? outcome.error : recorder_.fault();
    if (error) {
        // The rest of the batch waits for a later tick.
        batch_.clear();
        modemError_ = error;
        showStoreFault(*error);
        return;
    }
    sendNextRow();
}

// Two counts on every tick would cost the interface thread for nothing: what the gateway stores
// itself shows at the next tick, what the windows change within a second.
void Gateway::refreshCounts() {
    if (!countsRead_.isValid() || countsRead_.hasExpired(CountsInterval)) {
        inboxCount_ = ReceivedCount(ctx_.store());
        sentCount_ = SentCount(ctx_.store());
        const QueueCounts counts = ReadQueueCounts(ctx_.store(), StoreDate(ctx_.now()));
        if (counts != queueCounts_) {
            queueCounts_ = counts;
            emit queueCountsChanged(queueCounts_);
        }
        countsRead_.start();
    }
    emit inboxChanged(QStringLiteral("Inbox (") + QString::number(inboxCount_) + u')');
    emit outboxChanged(QStringLiteral("Outbox (") + QString::number(sentCount_) + u')');
    emit clockChanged(ctx_.now().toString(QStringLiteral("HH:mm:ss")));
}

void Gateway::refreshStatus(const std::optional<AppError>& error) {
    if (LngTick < StatusTicks)
        return;
    if (error && error->number() == ErrorNumber::PortNotOpen) {
        setStatus(error->description() + u'.', SmallFont, StatusLevel::Error);
        LngPort = ReadPortSetting(ctx_.store(), ctx_.config);
    } else if (error && error->number() == ErrorNumber::StoreNotWritable) {
        showStoreFault(*error);
    } else if (link_->isOpen()) {
        setStatus(QStringLiteral("Searching SMS in Range..."), LargeFont);
    } else {
        setStatus(NoDeviceText, LargeFont, StatusLevel::Warning);
    }
    LngTick = 0;
}

// The port went away underneath (unplugged, hung up): it is closed already; the status line says
// so at once, and the main timer reopens it after its quiet ticks.
void Gateway::onPortLost() {
    watch_.portClosed();
    setStatus(NoDeviceText, LargeFont, StatusLevel::Warning);
}

// A PIN that cannot be read (the data folder's key gone) is no PIN: the SIM stays locked and
// says so.
QString Gateway::storedPin() const {
    try {
        return ReadSimPin(ctx_.store(), ctx_.dataDir);
    } catch (const AppError&) {
        return {};
    }
}

// A store that cannot be written is shown where a port error goes, naming the file.
void Gateway::showStoreFault(const AppError& error) {
    if (error.number() == ErrorNumber::StoreNotWritable)
        setStatus(error.description() + u'.', SmallFont, StatusLevel::Error);
}

void Gateway::setStatus(const QString& text, int pointSize, StatusLevel level) {
    status_ = text;
    emit statusChanged(text, pointSize, level);
}
