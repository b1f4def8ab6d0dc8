/*
 * Runs the gateway's periodic loop. StartUp starts Timer1, opens and upgrades the message store,
 * reads settings, starts the modem application and opens the serial port. Each tick then either
 * waits out the pause after a batch, or retries a closed port, refreshes the inbox and outbox
 * counts and the clock, and updates the status. LngTick counts ticks since the last status refresh
 * and is reset by refreshStatus.
 */
#include "app/Gateway.h"

#include "app/AppState.h"
#include "app/ConfigurationReader.h"
#include "app/ModemApplication.h"
#include "store/Sql.h"
#include "store/StoreSchema.h"

namespace {

const QString DefaultOffice = QStringLiteral("From: Quorvex");
constexpr int SmallFont = 10;
constexpr int LargeFont = 12;

// Returns the first column of the first row, or 0 when the query returns no row.
qint64 CountRows(const QString& sql) {
    QSqlQuery query = RunQuery(StoreDb(), sql);
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

// The interval is set here, but the timer only starts in StartUp.
Gateway::Gateway(std::unique_ptr<SerialLink> link, QObject* parent)
    : QObject(parent), link_(std::move(link)) {
    Timer1.setInterval(StartInterval);
    connect(&Timer1, &QTimer::timeout, this, &Gateway::tick);
}

Gateway::~Gateway() = default;

// The timer starts before anything can fail, so ticks keep running after a failed startup. The
// fallback office text applies only when settings were not read and no office is set. present runs
// before the port opens. Only AppError is caught: it sets the status, re-enables device settings,
// emits startupFailed and returns false.
bool Gateway::StartUp(const std::function<void()>& present) {
    Timer1.start();
    try {
        OpenStore(App().dataDir);
        UpgradeStore(StoreDb());
        LngPort = ReadPortSetting();
        if (!ReadSettings() && App().config.StrOffice.isEmpty())
            App().config.StrOffice = DefaultOffice;
        StartModemApplication(App().config.StrModemApp);
        if (present)
            present();
        if (!link_->isOpen()) {
            OpenModemPort(LngPort);
            setStatus(QStringLiteral("Connection Ready."));
        }
        emit deviceSettingEnabledChanged(true);
        return true;
    } catch (const AppError& error) {
        setStatus(error.description() + u'.');
        emit deviceSettingEnabledChanged(true);
        emit startupFailed(error);
        return false;
    }
}

void Gateway::OpenModemPort(qint32 port) {
    link_->open(PortChoice{port, App().config.StrPortName});
}

// Zero or a negative value stops the timer, which timerInterval then reports as 0.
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
    // Once IntSent reaches BatchSize, ticks only count toward the pause. After PauseTicks such
    // ticks, both counters reset and normal work resumes.
    if (IntSent >= BatchSize) {
        if (++LngPause >= PauseTicks) {
            IntSent = 0;
            LngPause = 0;
        }
        return;
    }
    // A port error is kept rather than thrown, so counts still refresh and refreshStatus can
    // report it.
    std::optional<AppError> error;
    try {
        reopenPortIfQuiet();
    } catch (const AppError& e) {
        error = e;
    }
    try {
        refreshCounts();
        refreshStatus(error);
    } catch (const AppError& e) {
        // The store itself cannot be read: say so and keep ticking.
        setStatus(e.description() + u'.', SmallFont);
    }
}

void Gateway::reopenPortIfQuiet() {
    // A reopen is tried only when the port is closed and StatusTicks ticks have passed. If
    // OpenModemPort throws, the signal and status below are skipped.
    if (link_->isOpen() || LngTick < StatusTicks)
        return;
    OpenModemPort(LngPort);
    emit deviceSettingEnabledChanged(false);
    setStatus(QStringLiteral("Connection Ready."));
}

void Gateway::refreshCounts() {
    emit inboxChanged(QStringLiteral("Inbox (") +
                      QString::number(CountRows(QStringLiteral("Select count(SN) from Receive"))) +
                      u')');
    emit outboxChanged(
        QStringLiteral("Outbox (") +
        QString::number(CountRows(QStringLiteral("Select count(SN) from Send Where send=1"))) +
        u')');
    emit clockChanged(Now().toString(QStringLiteral("HH:mm:ss")));
}

void Gateway::refreshStatus(const std::optional<AppError>& error) {
    if (LngTick < StatusTicks)
        return;
    // On PortNotOpen the port setting is read again, so the next reopen uses a changed port. Other
    // errors only lead to the searching message. Resetting LngTick delays the next status for
    // another StatusTicks ticks.
    if (error && error->number() == ErrorNumber::PortNotOpen) {
        setStatus(error->description() + u'.', SmallFont);
        LngPort = ReadPortSetting();
    } else {
        setStatus(link_->isOpen() ? QStringLiteral("Searching SMS in Range...")
                                  : QStringLiteral("Searching Device for connection."),
                  LargeFont);
    }
    LngTick = 0;
}

void Gateway::setStatus(const QString& text, int pointSize) {
    status_ = text;
    emit statusChanged(text, pointSize);
}
