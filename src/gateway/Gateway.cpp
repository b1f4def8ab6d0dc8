#include "gateway/Gateway.h"

#include "gateway/ModemApplication.h"
#include "modem/QtSerialLink.h"
#include "store/ConfigurationReader.h"
#include "store/Mailboxes.h"
#include "store/Outbox.h"
#include "store/SettingsRows.h"
#include "store/StoreFormats.h"
#include "store/StoreSchema.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace {

const QString DefaultOffice = QStringLiteral("From: Quorvex");
const QString NoDeviceText = QStringLiteral("Searching Device for connection.");
constexpr int SmallFont = 10;
constexpr int LargeFont = 12;

// The applications of the further modems, each once, beside the first modem's.
void StartOtherModemApplications(const QList<PortSettingRow>& rows, const QString& started) {
    QStringList apps{started};
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString& app = rows.at(i).app;
        if (app.trimmed().isEmpty() || apps.contains(app))
            continue;
        apps.append(app);
        StartModemApplication(app);
    }
}

} // namespace

Gateway::Gateway(AppContext& ctx, std::unique_ptr<SerialLink> link, QObject* parent)
    : QObject(parent), ctx_(ctx), recorder_(ctx), replies_(ctx), intake_(ctx, replies_),
      makeLink_([] { return std::make_unique<QtSerialLink>(); }), first_(*addUnit(std::move(link))),
      IntSent(first_.IntSent), LngPause(first_.LngPause), LngPort(first_.LngPort) {
    Timer1.setInterval(StartInterval);
    connect(&Timer1, &QTimer::timeout, this, &Gateway::tick);
    stopGrace_.setSingleShot(true);
    stopGrace_.setInterval(StopGrace);
    connect(&stopGrace_, &QTimer::timeout, this, &Gateway::endStop);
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
        const QList<PortSettingRow> rows = ReadPortSettingRows(ctx_.store());
        StartOtherModemApplications(rows, ctx_.config.StrModemApp);
        if (present)
            present();
        addUnitsForRows(rows);
        if (!link().isOpen()) {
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

void Gateway::Stop() {
    if (stopping_)
        return endStop();
    stopping_ = true;
    Timer1.stop();
    for (ModemUnit* unit : units_)
        unit->stop();
    if (exchangesIdle() && replies_.idle())
        return endStop();
    stopGrace_.start();
}

// A reply being built is queued before the end, so that it goes out at the next start.
void Gateway::stopIfIdle() {
    if (stopping_ && exchangesIdle() && replies_.idle())
        endStop();
}

bool Gateway::exchangesIdle() const {
    return std::all_of(units_.cbegin(), units_.cend(),
                       [](ModemUnit* unit) { return unit->exchanges().idle(); });
}

void Gateway::endStop() {
    if (stopped_)
        return;
    stopped_ = true;
    stopGrace_.stop();
    for (ModemUnit* unit : units_)
        unit->close();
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

bool Gateway::sending() const {
    return std::any_of(units_.cbegin(), units_.cend(),
                       [](ModemUnit* unit) { return unit->sending(); });
}

bool Gateway::modemIdle() const {
    return std::all_of(units_.cbegin(), units_.cend(),
                       [](ModemUnit* unit) { return unit->idle(); });
}

void Gateway::setSendLimits(const SendLimits& limits) {
    sendLimits_ = limits;
    for (ModemUnit* unit : units_)
        unit->setSendLimits(limits);
}

void Gateway::setReceiveLimits(const ReceiveLimits& limits) {
    receiveLimits_ = limits;
    for (ModemUnit* unit : units_)
        unit->receiving().setLimits(limits);
}

// Each modem counts its own ticks, pause and quiet; the tick stands still only while every modem
// pauses (with one modem: during its pause nothing else happens).
void Gateway::tick() {
    ++LngTick;
    for (ModemUnit* unit : units_)
        ++unit->LngTick;
    dropRemovedUnits();
    if (storeFailed_)
        return;
    QList<ModemUnit*> active;
    for (ModemUnit* unit : liveUnits())
        if (!unit->pausing())
            active.append(unit);
    if (active.isEmpty())
        return;
    const bool statusDue = LngTick >= StatusTicks;
    std::optional<AppError> error = std::exchange(modemError_, std::nullopt);
    // A modem whose port would not open takes no rows this tick.
    QList<ModemUnit*> ready;
    for (ModemUnit* unit : active) {
        try {
            reopenPortIfQuiet(*unit, statusDue);
            ready.append(unit);
        } catch (const AppError& e) {
            error = e;
            unit->portError = false;
        }
    }
    try {
        if (!ready.isEmpty())
            sendWaitingRows(ready);
    } catch (const AppError& e) {
        error = e;
    }
    if (error)
        showStoreFault(*error);
    try {
        refreshCounts();
        refreshStatus(error);
        endTick(statusDue);
    } catch (const AppError& e) {
        // The store itself cannot be read: say so and keep ticking.
        setStatus(e.description() + u'.', SmallFont, StatusLevel::Error);
    }
}

// A closed port is opened again after 50 ticks without traffic on its modem, and whenever the
// status line is refreshed.
void Gateway::reopenPortIfQuiet(ModemUnit& unit, bool statusDue) {
    if (unit.link().isOpen() || (unit.LngTick < StatusTicks && !statusDue))
        return;
    unit.open(portOf(unit));
    emit deviceSettingEnabledChanged(false);
    setStatus(QStringLiteral("Connection Ready."));
}

// Hands the waiting rows, in SN order, to the modems free to take them, up to five each; a modem
// takes no rows while its batch is in flight, and no row is taken by two. A reply waits for the
// modem that received its request while that one works. Nothing goes while the store has not
// taken what earlier attempts left, or refuses a write; rows that only a closed port could take
// are the port error.
void Gateway::sendWaitingRows(const QList<ModemUnit*>& ready) {
    recorder_.settle();
    if (!autoReply_)
        return;
    QList<ModemUnit*> free;
    for (ModemUnit* unit : ready)
        if (unit->free())
            free.append(unit);
    if (free.isEmpty())
        return;
    QSet<qint32> claimed;
    for (ModemUnit* unit : units_)
        for (qint32 sn : unit->claimed())
            claimed.insert(sn);
    const int window = static_cast<int>(claimed.size() + 2 * BatchSize * units_.size());
    QList<OutgoingMessage> rows = WaitingMessages(ctx_.store(), window, ctx_.config.StrOffice);
    rows.removeIf([&](const OutgoingMessage& row) { return claimed.contains(row.sn); });
    bool handed = false;
    bool portMissing = false;
    for (ModemUnit* unit : free) {
        if (!unit->link().isOpen()) {
            if (std::any_of(rows.cbegin(), rows.cend(),
                            [&](const OutgoingMessage& row) { return mayTake(*unit, row); }))
                portMissing = unit->portError = true;
            continue;
        }
        QList<OutgoingMessage> batch = takeFor(*unit, rows);
        if (batch.isEmpty())
            continue;
        if (recorder_.fault())
            recorder_.probe(batch.first().sn);
        unit->hand(std::move(batch));
        handed = true;
    }
    if (portMissing && !handed)
        throw PortNotOpenError();
}

bool Gateway::mayTake(const ModemUnit& unit, const OutgoingMessage& row) const {
    const ModemUnit* receiver = receivedBy_.value(row.receiveId, nullptr);
    return !receiver || receiver == &unit || !receiver->working();
}

QList<OutgoingMessage> Gateway::takeFor(const ModemUnit& unit, QList<OutgoingMessage>& rows) const {
    QList<OutgoingMessage> batch;
    for (auto it = rows.begin(); it != rows.end() && batch.size() < BatchSize;) {
        if (!mayTake(unit, *it)) {
            ++it;
            continue;
        }
        batch.append(*it);
        it = rows.erase(it);
    }
    return batch;
}

// With several modems, a row that a modem failed before any text went (it confirmed no
// preparation or gave no prompt) goes back to the queue for another, and that modem rests; with
// one there is no other, and the row fails as it always did.
bool Gateway::onAttempt(ModemUnit& unit, SendOutcome& outcome) {
    const bool handBack = outcome.modemAtFault() && liveUnits().size() > 1;
    if (handBack) {
        outcome.kind = SendOutcome::Kind::Withheld;
        outcome.status.clear();
        unit.rest();
    }
    recorder_.finish(outcome);
    if (outcome.kind == SendOutcome::Kind::Sent)
        countsRead_.invalidate();
    if (!outcome.status.isEmpty())
        setStatus(outcome.status, 0,
                  outcome.kind == SendOutcome::Kind::Sent ? StatusLevel::Info
                                                          : StatusLevel::Warning);
    const std::optional<AppError> error = outcome.error ? outcome.error : recorder_.fault();
    if (error) {
        // The rest of the batch waits for a later tick.
        if (error->number() == ErrorNumber::PortNotOpen)
            unit.portError = true;
        modemError_ = error;
        showStoreFault(*error);
        return false;
    }
    return !handBack;
}

// Each modem whose quiet ticks are up, or all of them when the status line was refreshed, starts
// counting again; one that had a port error reads its port from its row first, so that a port
// changed in the device settings is used at its next opening.
void Gateway::endTick(bool statusDue) {
    for (ModemUnit* unit : units_) {
        const bool portError = std::exchange(unit->portError, false);
        if (unit->LngTick < StatusTicks && !statusDue)
            continue;
        if (portError)
            readPortAgain(*unit);
        unit->LngTick = 0;
    }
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
    } else if (error && error->number() == ErrorNumber::StoreNotWritable) {
        showStoreFault(*error);
    } else if (std::any_of(units_.cbegin(), units_.cend(),
                           [](ModemUnit* unit) { return unit->link().isOpen(); })) {
        setStatus(QStringLiteral("Searching SMS in Range..."), LargeFont);
    } else {
        setStatus(NoDeviceText, LargeFont, StatusLevel::Warning);
    }
    LngTick = 0;
}

// The port went away underneath (unplugged, hung up): it is closed already; the status line says
// so at once, and the main timer reopens it after its quiet ticks.
void Gateway::onPortLost() {
    setStatus(NoDeviceText, LargeFont, StatusLevel::Warning);
}

// A PIN that cannot be read (the data folder's key gone) is no PIN: the SIM stays locked and
// says so.
QString Gateway::storedPin(int row) const {
    try {
        return ReadSimPin(ctx_.store(), ctx_.dataDir, row);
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
