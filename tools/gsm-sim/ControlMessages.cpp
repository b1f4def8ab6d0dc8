// Control commands of messages: arrivals, stored outgoing messages, and what was sent and stored.

#include "ControlVerbs.h"
#include "Simulator.h"

#include <QJsonArray>
#include <QJsonObject>

namespace control {

namespace {

// The options after a message's number and text: "mem=SM|ME" and the given flags.
struct MessageOptions {
    // Left empty when no mem= word is given, so each command chooses its own default.
    std::optional<Memory> memory;
    QStringList flags;
    // Empty when no at= word is given.
    QString timestamp;
};

// Each word must be a listed flag, a mem= with a known memory name, or, when takesTime is set, an
// at= with a well-formed time. The first other word stops parsing with an error listing what is
// allowed, such as "unknown option (read, ucs2, at=yy/MM/dd,hh:mm:ss+zz, mem=SM|ME): foo". A later
// mem= replaces an earlier one, and a repeated flag is kept twice.
std::optional<MessageOptions> ParseOptions(const Args& words, const QStringList& flags,
                                           bool takesTime, QString* error) {
    MessageOptions out;
    for (const QString& word : words) {
        if (flags.contains(word)) {
            out.flags << word;
        } else if (word.startsWith(QLatin1String("mem=")) && MemoryNamed(word.mid(4).toLatin1())) {
            out.memory = MemoryNamed(word.mid(4).toLatin1());
        } else if (takesTime && word.startsWith(QLatin1String("at=")) &&
                   IsServiceCentreTime(word.mid(3))) {
            out.timestamp = word.mid(3);
        } else {
            *error =
                QStringLiteral("unknown option (%1%2mem=SM|ME): %3")
                    .arg(flags.join(QStringLiteral(", ")) + QStringLiteral(", "),
                         takesTime ? QStringLiteral("at=yy/MM/dd,hh:mm:ss+zz, ") : QString(), word);
            return std::nullopt;
        }
    }
    return out;
}

// The options of a message whose number is the first word and text the second; nothing, with
// the reason, when the number or an option is not one.
std::optional<MessageOptions> MessageArguments(const Args& a, const QStringList& flags,
                                               bool takesTime, QString* error) {
    // a.at(0) is read unchecked, so the caller must pass at least the number and the text; mid(2)
    // is empty when no options follow.
    const QString& number = a.at(0);
    if (number.isEmpty() || number.contains(QLatin1Char('"'))) {
        *error = QStringLiteral("a number or name without quotes comes first");
        return std::nullopt;
    }
    return ParseOptions(a.mid(2), flags, takesTime, error);
}

} // namespace

ControlReply Inject(Simulator& sim, const Args& a) {
    QString error;
    const auto options =
        MessageArguments(a, {QStringLiteral("read"), QStringLiteral("ucs2")}, true, &error);
    if (!options) {
        return Err(error);
    }
    // Without at=, the arrival is stamped with the current UTC time in service centre form.
    const QString stamp = options->timestamp.isEmpty()
                              ? ServiceCentreTime(QDateTime::currentDateTimeUtc())
                              : options->timestamp;
    StoredMessage message = ReceivedMessage(a.at(0), a.at(1), stamp);
    if (options->flags.contains(QLatin1String("read"))) {
        message.status = MessageStatus::ReceivedRead;
    }
    if (options->flags.contains(QLatin1String("ucs2"))) {
        message.coding = Ucs2Coding;
    }
    // The memory may stay empty here and is passed on as is; a missing index means no slot was
    // free.
    const auto index = sim.inject(message, options->memory);
    return index ? Ok(QString::number(*index)) : Err(QStringLiteral("storage full"));
}

ControlReply StoreOutgoing(Simulator& sim, const Args& a) {
    QString error;
    const auto options =
        MessageArguments(a, {QStringLiteral("sent"), QStringLiteral("unsent")}, false, &error);
    if (!options) {
        return Err(error);
    }
    // A message counts as sent unless "unsent" is given, which wins even alongside "sent". The
    // memory defaults to SM.
    const bool unsent = options->flags.contains(QLatin1String("unsent"));
    const auto index = sim.storeOutgoing(OutgoingMessage(a.at(0), a.at(1), !unsent),
                                         options->memory.value_or(Memory::Sm));
    return index ? Ok(QString::number(*index)) : Err(QStringLiteral("storage full"));
}

ControlReply Sent(Simulator& sim, const Args&) {
    QJsonArray list;
    // Listed in the order sim.sent() holds them.
    for (const SentMessage& m : sim.sent()) {
        list.append(QJsonObject{{QStringLiteral("reference"), m.reference},
                                {QStringLiteral("number"), m.number},
                                {QStringLiteral("text"), m.text},
                                {QStringLiteral("time"), IsoTime(m.time)}});
    }
    return Ok(Json(list));
}

// Lists SM first, then ME, each in its indices() order. Received messages name the number "sender"
// and add their timestamp; outgoing ones name it "recipient" and carry no timestamp.
ControlReply Store(Simulator& sim, const Args&) {
    QJsonArray list;
    for (const Memory memory : {Memory::Sm, Memory::Me}) {
        const MessageStore& store = sim.storages()[memory];
        for (const int index : store.indices()) {
            const StoredMessage& m = *store.find(index);
            const bool received = IsReceived(m.status);
            QJsonObject entry{
                {QStringLiteral("memory"), QString::fromLatin1(MemoryName(memory))},
                {QStringLiteral("index"), index},
                {QStringLiteral("status"), QString::fromLatin1(StatusName(m.status))},
                {received ? QStringLiteral("sender") : QStringLiteral("recipient"), m.number},
                {QStringLiteral("text"), m.text},
                {QStringLiteral("coding"), m.coding},
            };
            if (received) {
                entry.insert(QStringLiteral("timestamp"), m.timestamp);
            }
            list.append(entry);
        }
    }
    return Ok(Json(list));
}

} // namespace control
