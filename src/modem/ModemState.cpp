/*
 * Turns the information lines of status answers (+CPIN, +CREG, +COPS, +CSQ) and +CME codes into
 * ModemState values, and renders that state as one line of text. Each parser takes the first line
 * that starts with its prefix, trims the rest and, where it needs fields, splits them with
 * HeaderFields. A missing answer gives nothing. An answer that comes but cannot be read gives a
 * fallback value instead: PinRequired, Unknown, an empty name or 99.
 */
#include "modem/ModemState.h"

#include "modem/ReceivedMessage.h"

#include <array>
#include <utility>

namespace {

// The information line that begins with prefix, after it and trimmed.
std::optional<QString> Answer(const QList<QByteArray>& lines, QByteArrayView prefix) {
    // Lines are trimmed before the prefix test, so leading blanks do not hide an answer; the first
    // matching line wins.
    for (const QByteArray& line : lines)
        if (line.trimmed().startsWith(prefix))
            return QString::fromLatin1(line.trimmed().sliced(prefix.size())).trimmed();
    return std::nullopt;
}

// The fields of an answer, as HeaderFields reads them (it skips up to the first colon).
QList<HeaderField> Fields(const QString& answer) {
    // The colon in front makes HeaderFields split the whole answer, since it skips everything up
    // to the first colon.
    return HeaderFields(QString(u':' + answer));
}

constexpr std::array<std::pair<const char16_t*, ModemState::Sim>, 4> SimAnswers{{
    {u"READY", ModemState::Sim::Ready},
    {u"SIM PIN", ModemState::Sim::PinRequired},
    {u"SIM PUK", ModemState::Sim::PukRequired},
    {u"NOT INSERTED", ModemState::Sim::Absent},
}};

// +CREG <stat>: 0 not registered, 1 home, 2 searching, 3 denied, 4 unknown, 5 roaming.
constexpr std::array<ModemState::Network, 6> Registrations{
    ModemState::Network::NotRegistered, ModemState::Network::Home,
    ModemState::Network::Searching,     ModemState::Network::Denied,
    ModemState::Network::Unknown,       ModemState::Network::Roaming,
};

} // namespace

int ModemState::bars() const {
    // Values outside 0..31, 99 among them, count as no bars.
    if (signal < 0 || signal > 31)
        return 0;
    // -113 dBm + 2 dBm a step: bars at about -107, -101, -95, -89 and -83 dBm.
    constexpr std::array<int, 5> Steps{3, 6, 9, 12, 15};
    // Each threshold reached adds a bar: signal 10 (-93 dBm) passes 3, 6 and 9, which gives 3
    // bars.
    int bars = 0;
    for (const int step : Steps)
        bars += signal >= step ? 1 : 0;
    return bars;
}

QString SimText(ModemState::Sim sim) {
    switch (sim) {
    case ModemState::Sim::Ready:
        return QStringLiteral("SIM ready");
    case ModemState::Sim::PinRequired:
        return QStringLiteral("SIM PIN required");
    case ModemState::Sim::PinRejected:
        return QStringLiteral("SIM PIN rejected");
    case ModemState::Sim::PukRequired:
        return QStringLiteral("SIM locked (PUK)");
    case ModemState::Sim::Absent:
        return QStringLiteral("no SIM");
    case ModemState::Sim::Unknown:
        break;
    }
    return QStringLiteral("SIM unknown");
}

QString NetworkText(ModemState::Network network) {
    switch (network) {
    case ModemState::Network::Home:
        return QStringLiteral("registered (home)");
    case ModemState::Network::Roaming:
        return QStringLiteral("registered (roaming)");
    case ModemState::Network::Searching:
        return QStringLiteral("searching");
    case ModemState::Network::Denied:
        return QStringLiteral("registration denied");
    case ModemState::Network::NotRegistered:
        return QStringLiteral("not registered");
    case ModemState::Network::Unknown:
        break;
    }
    return QStringLiteral("network unknown");
}

QString ModemState::line() const {
    QStringList parts{SimText(sim), NetworkText(network)};
    if (!operatorName.isEmpty())
        parts.append(operatorName);
    // 99 is shown as unknown rather than as the zero bars bars() would give.
    parts.append(signal == 99 ? QStringLiteral("signal unknown")
                              : QStringLiteral("signal %1/5").arg(bars()));
    return parts.join(QStringLiteral(", "));
}

std::optional<ModemState::Sim> ParseSimState(const QList<QByteArray>& lines) {
    const std::optional<QString> answer = Answer(lines, "+CPIN:");
    if (!answer)
        return std::nullopt;
    // The whole trimmed answer must equal the text; a partial match does not count.
    for (const auto& [text, sim] : SimAnswers)
        if (*answer == QStringView(text))
            return sim;
    // PH-SIM PIN, SIM PIN2 and the like: locked in a way no stored PIN opens.
    return ModemState::Sim::PinRequired;
}

std::optional<ModemState::Network> ParseRegistration(const QList<QByteArray>& lines) {
    const std::optional<QString> answer = Answer(lines, "+CREG:");
    if (!answer)
        return std::nullopt;
    const QList<HeaderField> fields = Fields(*answer);
    // "<n>,<stat>[,<lac>,<ci>]" to a query; a bare "<stat>" as some modems answer.
    bool ok = false;
    // With two or more fields the status is the second field, else the only one: "0,1" gives 1,
    // Home, while a bare "5" gives Roaming.
    const int stat = fields.value(fields.size() >= 2 ? 1 : 0).text.toInt(&ok);
    // A status above 5, or one that is not a number, becomes Unknown rather than nothing, since an
    // answer did come.
    if (!ok || stat < 0 || stat >= static_cast<int>(Registrations.size()))
        return ModemState::Network::Unknown;
    return Registrations[static_cast<std::size_t>(stat)];
}

std::optional<QString> ParseOperator(const QList<QByteArray>& lines) {
    const std::optional<QString> answer = Answer(lines, "+COPS:");
    if (!answer)
        return std::nullopt;
    const QList<HeaderField> fields = Fields(*answer);
    // The operator name is the third field of <mode>,<format>,<oper>; with fewer fields there is
    // no operator, and the result is an empty string.
    return fields.size() >= 3 ? fields.at(2).text : QString();
}

std::optional<int> ParseSignal(const QList<QByteArray>& lines) {
    const std::optional<QString> answer = Answer(lines, "+CSQ:");
    if (!answer)
        return std::nullopt;
    bool ok = false;
    const int rssi = Fields(*answer).value(0).text.toInt(&ok);
    // An unreadable value, or any value outside 0..31 other than 99, becomes 99: "+CSQ: 20,99"
    // gives 20.
    return ok && ((rssi >= 0 && rssi <= 31) || rssi == 99) ? std::optional<int>(rssi)
                                                           : std::optional<int>(99);
}

// Only these three codes name a SIM state; any other code leaves the SIM state to other answers.
std::optional<ModemState::Sim> SimFromError(int cmeCode) {
    switch (cmeCode) {
    case 10:
        return ModemState::Sim::Absent;
    case 11:
        return ModemState::Sim::PinRequired;
    case 12:
        return ModemState::Sim::PukRequired;
    default:
        return std::nullopt;
    }
}
