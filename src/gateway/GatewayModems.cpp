#include "gateway/Gateway.h"
#include "store/ConfigurationReader.h"
#include "store/SettingsRows.h"

#include <algorithm>

// The gateway's modems: made for the PortSetting rows, removed with them, their ports, and what
// the windows and the headless run show of them.

namespace {

// Replies routed to the modem that received their request: the most recent this many.
constexpr qsizetype RepliesRemembered = 4096;

// What a modem's line says of each state, in the order of ModemUnit::State.
const char* const StateWords[] = {"no device",     "ready",   "sending",   "pausing",
                                  "not answering", "removed", "SIM locked"};

} // namespace

ModemUnit* Gateway::addUnit(std::unique_ptr<SerialLink> link) {
    SendDesk desk{
        [this](const OutgoingMessage& row) { return recorder_.watch(row); },
        [this](ModemUnit& unit, SendOutcome& outcome) { return onAttempt(unit, outcome); }};
    // Its SIM's PIN is that of its own row, found by its place among the modems.
    auto self = std::make_shared<ModemUnit*>(nullptr);
    auto pin = [this, self] {
        const qsizetype row = liveUnits().indexOf(*self);
        return row < 0 ? QString() : storedPin(static_cast<int>(row));
    };
    owned_.push_back(
        std::make_unique<ModemUnit>(ctx_, std::move(link), intake_, std::move(desk), pin));
    ModemUnit* unit = owned_.back().get();
    *self = unit;
    if (units_.isEmpty())
        connect(&unit->watch(), &ModemWatch::stateChanged, this, &Gateway::modemStateChanged);
    units_.append(unit);
    unit->setSendLimits(sendLimits_);
    unit->receiving().setLimits(receiveLimits_);
    connect(unit, &ModemUnit::statusChanged, this,
            [this](const QString& text) { setStatus(text); });
    connect(unit, &ModemUnit::traffic, this, [this] {
        LngTick = 0;
        countsRead_.invalidate();
    });
    connect(unit, &ModemUnit::failed, this, [this](const AppError& error) {
        modemError_ = error;
        showStoreFault(error);
    });
    connect(unit, &ModemUnit::stored, this, [this, unit](qint32 receiveSn) {
        noteReceiver(receiveSn, unit);
        emit messagesStored();
    });
    connect(unit, &ModemUnit::changed, this, &Gateway::modemsChanged);
    connect(unit, &ModemUnit::becameIdle, this, &Gateway::stopIfIdle);
    connect(&unit->link(), &SerialLink::lost, this, &Gateway::onPortLost);
    return unit;
}

void Gateway::OpenModemPort(const PortChoice& port, int modem) {
    QList<ModemUnit*> live = liveUnits();
    const bool added = modem >= live.size();
    while (modem >= live.size())
        live.append(addUnit(makeLink_()));
    ModemUnit& unit = *live.at(modem);
    if (added) {
        unit.LngPort = port.number;
        unit.portName = port.name;
    }
    unit.open(port);
    emit modemsChanged();
}

void Gateway::PortSettingsChanged() {
    addUnitsForRows(ReadPortSettingRows(ctx_.store()));
}

// A modem for each row beyond those the gateway has (its port opened now if it can be, else by
// the main timer); those beyond the rows finish and close. The first modem always stays.
void Gateway::addUnitsForRows(const QList<PortSettingRow>& rows) {
    QList<ModemUnit*> live = liveUnits();
    for (qsizetype i = live.size(); i < rows.size(); ++i) {
        ModemUnit* unit = addUnit(makeLink_());
        unit->LngPort = static_cast<qint32>(qRound(rows.at(i).port));
        unit->portName = rows.at(i).portName;
        try {
            unit->open(portOf(*unit));
        } catch (const AppError&) {
            // Shown as that modem's state; the timer tries again.
        }
    }
    for (qsizetype i = std::max<qsizetype>(rows.size(), 1); i < live.size(); ++i)
        live.at(i)->remove();
    emit modemsChanged();
}

ModemUnit* Gateway::modem(int row) const {
    const QList<ModemUnit*> live = liveUnits();
    return row >= 0 && row < live.size() ? live.at(row) : nullptr;
}

QList<ModemUnit*> Gateway::liveUnits() const {
    QList<ModemUnit*> live;
    for (ModemUnit* unit : units_)
        if (!unit->removed())
            live.append(unit);
    return live;
}

// A removed modem goes once it has finished and closed.
void Gateway::dropRemovedUnits() {
    for (qsizetype i = units_.size() - 1; i > 0; --i) {
        ModemUnit* unit = units_.at(i);
        if (!unit->removed() || !unit->idle() || unit->link().isOpen())
            continue;
        for (auto it = receivedBy_.begin(); it != receivedBy_.end();)
            it = it.value() == unit ? receivedBy_.erase(it) : std::next(it);
        units_.removeAt(i);
        std::erase_if(owned_, [unit](const auto& owned) { return owned.get() == unit; });
        emit modemsChanged();
    }
}

PortChoice Gateway::portOf(const ModemUnit& unit) const {
    if (&unit == &first_)
        return {first_.LngPort, ctx_.config.StrPortName};
    return {unit.LngPort, unit.portName};
}

// The first modem's port is the first row's, read as start-up reads it; another modem's is its
// own row's, by position (none left: no port).
void Gateway::readPortAgain(ModemUnit& unit) {
    if (&unit == &first_) {
        LngPort = ReadPortSetting(ctx_.store(), ctx_.config);
        return;
    }
    const QList<PortSettingRow> rows = ReadPortSettingRows(ctx_.store());
    const qsizetype at = liveUnits().indexOf(&unit);
    const PortSettingRow row = at >= 0 && at < rows.size() ? rows.at(at) : PortSettingRow{};
    unit.LngPort = static_cast<qint32>(qRound(row.port));
    unit.portName = row.portName;
}

void Gateway::noteReceiver(qint32 receiveSn, ModemUnit* unit) {
    receivedBy_.insert(receiveSn, unit);
    receivedOrder_.append(receiveSn);
    if (receivedOrder_.size() > RepliesRemembered)
        receivedBy_.remove(receivedOrder_.takeFirst());
}

QStringList Gateway::modemLines() const {
    QStringList lines;
    const QList<ModemUnit*> live = liveUnits();
    for (qsizetype i = 0; i < units_.size(); ++i) {
        const ModemUnit& unit = *units_.at(i);
        const PortChoice port = portOf(unit);
        const QString device =
            port.name.isEmpty() ? QStringLiteral("port %1").arg(port.number) : port.name;
        const ModemUnit::Counts& counts = unit.counts();
        lines.append(
            QStringLiteral("Modem %1 (%2): %3, %4 sent, %5 failed, %6 received")
                .arg(i + 1)
                .arg(device, QString::fromLatin1(StateWords[static_cast<int>(unit.state())]))
                .arg(counts.sent)
                .arg(counts.failed)
                .arg(counts.received));
    }
    return lines;
}
