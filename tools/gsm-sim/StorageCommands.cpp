// The commands of the message storages (3GPP TS 27.005, text mode): choosing them, reading,
// listing and deleting, and the headers a message is shown with.

#include "AtCommands.h"
#include "AtHelpers.h"
#include "base/TextCoding.h"

#include <QSet>
#include <algorithm>

namespace {

using Form = AtCommand::Form;

// The fixed fields of +CSDH: first octets of a received and a stored outgoing message,
// protocol identifier, validity period.
const QByteArray DeliverFirstOctet = "4";
const QByteArray SubmitFirstOctet = "17";
const QByteArray ProtocolId = "0";
// Fixed values shown by +CSDH whatever the message holds.
const QByteArray ValidityPeriod = "167";

using Statuses = QSet<MessageStatus>;

// The stat of AT+CMGL, as text or as its number.
std::optional<Statuses> ParseSelection(const QByteArray& argument) {
    using S = MessageStatus;
    // The position of each entry is its numeric stat, so AT+CMGL=1 lists "REC READ" and 4 lists
    // all. Text is compared in upper case, so "rec read" also matches.
    static const QList<QPair<QByteArray, Statuses>> stats = {
        {"REC UNREAD", {S::ReceivedUnread}},
        {"REC READ", {S::ReceivedRead}},
        {"STO UNSENT", {S::StoredUnsent}},
        {"STO SENT", {S::StoredSent}},
        {"ALL", {S::ReceivedUnread, S::ReceivedRead, S::StoredUnsent, S::StoredSent}},
    };
    const auto text = Unquoted(argument);
    const auto number = Integer(argument);
    for (qsizetype i = 0; i < stats.size(); ++i) {
        if ((text && text->toUpper() == stats[i].first) || (number && *number == i)) {
            return stats[i].second;
        }
    }
    return std::nullopt;
}

// What AT+CMGD's flag 1..4 deletes besides the given place.
Statuses DeletedByFlag(int flag) {
    using S = MessageStatus;
    // The position is the flag: 1 removes read received messages, 2 adds sent stored ones, 3 adds
    // unsent ones, and 4 removes everything.
    static const QList<Statuses> byFlag = {
        {},
        {S::ReceivedRead},
        {S::ReceivedRead, S::StoredSent},
        {S::ReceivedRead, S::StoredSent, S::StoredUnsent},
        {S::ReceivedUnread, S::ReceivedRead, S::StoredSent, S::StoredUnsent},
    };
    return byFlag.value(flag);
}

// The lists given by the test forms of AT+CMGL and AT+CPMS.
const QByteArray StatList = R"(("REC UNREAD","REC READ","STO UNSENT","STO SENT","ALL"))";
const QByteArray MemoryList = R"(("SM","ME"))";

} // namespace

QByteArray AtCommands::addressOnLine(const QString& number) const {
    // With the UCS2 character set an address travels as hex; otherwise it is sent as Latin-1
    // bytes.
    return settings_.charset == Charset::Ucs2 ? ToUcs2Hex(number) : number.toLatin1();
}

QString AtCommands::addressFromLine(const QByteArray& argument) const {
    // A missing quote gives an empty text, and bad hex gives an empty number; both callers reject
    // these as invalid.
    const QByteArray typed = Unquoted(argument).value_or("");
    return settings_.charset == Charset::Ucs2 ? FromUcs2Hex(typed).value_or(QString())
                                              : QString::fromLatin1(typed);
}

QByteArray AtCommands::bodyOnLine(const StoredMessage& message) const {
    // A UCS2 message shows as hex whatever the character set, as common modules write it.
    return message.coding == Ucs2Coding ? ToUcs2Hex(message.text) : encode(message.text);
}

QList<QByteArray> AtCommands::headerDetails(const QByteArray& command,
                                            const StoredMessage& m) const {
    // The length counts hex digits whenever either the message or the line is UCS2.
    const bool hex = m.coding == Ucs2Coding || settings_.charset == Charset::Ucs2;
    const qsizetype written = bodyOnLine(m).size();
    const bool octets = hex && world_.device.ucs2Length == DeviceTraits::Length::Octets;
    // Five UCS2 characters written as 20 hex digits report 20, or 10 when the device counts
    // octets.
    const QByteArray length = Number(octets ? written / 2 : written);
    const QByteArray type = AddressType(m.number);
    // A listing shows only the address type and the length.
    if (command == "+CMGL") {
        return {type, length};
    }
    const QString centre = QString::fromLatin1(settings_.serviceCentre);
    const QByteArray sca = Quoted(addressOnLine(centre));
    const QByteArray dcs = Number(m.coding);
    if (IsReceived(m.status)) {
        // A received message has seven fields. A stored outgoing one has eight, with the validity
        // period after the coding.
        return {type, DeliverFirstOctet, ProtocolId, dcs, sca, AddressType(centre), length};
    }
    return {type, SubmitFirstOctet,    ProtocolId, dcs, ValidityPeriod,
            sca,  AddressType(centre), length};
}

QByteArray AtCommands::storedHeader(const QByteArray& command, std::optional<int> index,
                                    const StoredMessage& m) const {
    const bool received = IsReceived(m.status);
    HeaderContent content;
    content.command = command;
    content.index = index;
    // A +CMT header carries no status, since the message is not stored.
    if (command != "+CMT") {
        content.status = m.status;
    }
    content.address = addressOnLine(m.number);
    // A listing keeps a (then empty) time stamp field for stored outgoing messages; a read of
    // one has none.
    content.timestampField = received || command == "+CMGL";
    // Outgoing messages carry no time, so a listing keeps their field empty.
    content.timestamp = received ? m.timestamp : QString();
    if (settings_.showTextParameters) {
        content.details = headerDetails(command, m);
    }
    return WriteHeader(world_.device.form, content);
}

QByteArray AtCommands::directDelivery(const StoredMessage& message) const {
    // Header and body are joined by CR LF into a single unsolicited code.
    return storedHeader("+CMT", std::nullopt, message) + "\r\n" + bodyOnLine(message);
}

QByteArray AtCommands::storageCounts(Memory memory) const {
    const MessageStore& store = world_.storages[memory];
    // Used places and capacity, for example "3,30".
    return Number(store.used()) + "," + Number(store.capacity());
}

Reply AtCommands::storage(const AtCommand& c) {
    // +CPMS always reports the memories in this order: read, write, receive.
    const std::array<Memory, 3> chosen = {settings_.readMemory, settings_.writeMemory,
                                          settings_.receiveMemory};
    switch (c.form) {
    case Form::Read: {
        QByteArrayList fields;
        for (const Memory memory : chosen) {
            fields << Quoted(MemoryName(memory)) + "," + storageCounts(memory);
        }
        return Reply::ok({"+CPMS: " + fields.join(',')});
    }
    case Form::Test:
        return Reply::ok({"+CPMS: " + MemoryList + "," + MemoryList + "," + MemoryList});
    case Form::Set:
        break;
    case Form::Action:
        return Reply::error();
    }
    const auto words = SplitArguments(c.arguments);
    QList<Memory> memories;
    for (const QByteArray& word : words) {
        const auto memory = MemoryNamed(Unquoted(word).value_or(""));
        // An unknown or unquoted name answers 302 before any memory is changed.
        if (!memory) {
            return Reply::cms(CmsCode::OperationNotAllowed);
        }
        memories << *memory;
    }
    if (memories.isEmpty() || memories.size() > 3) {
        return Reply::cms(CmsCode::OperationNotAllowed);
    }
    // The second and third memories keep their current values when omitted, so AT+CPMS="ME"
    // changes only where reading happens.
    settings_.readMemory = memories.at(0);
    settings_.writeMemory = memories.value(1, settings_.writeMemory);
    settings_.receiveMemory = memories.value(2, settings_.receiveMemory);
    return Reply::ok({"+CPMS: " + storageCounts(settings_.readMemory) + "," +
                      storageCounts(settings_.writeMemory) + "," +
                      storageCounts(settings_.receiveMemory)});
}

Reply AtCommands::read(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok();
    }
    if (!settings_.textMode) {
        return Reply::cms(CmsCode::OperationNotSupported);
    }
    const auto index = Integer(c.arguments);
    // The whole argument text must be a single number; anything else answers ERROR.
    if (c.form != Form::Set || !index) {
        return Reply::error();
    }
    const StoredMessage* message = readStore().find(*index);
    if (message == nullptr) {
        return Reply::cms(CmsCode::InvalidMemoryIndex);
    }
    // The header is built before markRead, so it shows the status as it was before this read.
    Reply reply = Reply::ok({storedHeader("+CMGR", std::nullopt, *message), bodyOnLine(*message)});
    readStore().markRead(*index);
    return reply;
}

Reply AtCommands::list(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok({"+CMGL: " + StatList});
    }
    if (!settings_.textMode) {
        return Reply::cms(CmsCode::OperationNotSupported);
    }
    // The action form, with no stat given, lists unread received messages; the read form is
    // rejected.
    const auto selection =
        c.form == Form::Set ? ParseSelection(c.arguments) : Statuses{MessageStatus::ReceivedUnread};
    if (!selection || c.form == Form::Read) {
        return Reply::error();
    }
    QList<QByteArray> lines;
    MessageStore& store = readStore();
    for (const int index : store.indices()) {
        const StoredMessage& message = *store.find(index);
        if (selection->contains(message.status)) {
            lines << storedHeader("+CMGL", index, message) << bodyOnLine(message);
            // Each listed message is marked read after its header is written, so it appears with
            // its earlier status.
            store.markRead(index);
        }
    }
    return Reply::ok(lines);
}

Reply AtCommands::remove(const AtCommand& c) {
    MessageStore& store = readStore();
    if (c.form == Form::Test) {
        QByteArrayList used;
        for (const int index : store.indices()) {
            used << Number(index);
        }
        // The test form lists the places in use and the flags 0 to 4.
        return Reply::ok({"+CMGD: (" + used.join(',') + "),(0-4)"});
    }
    const auto arguments = SplitArguments(c.arguments);
    const auto index = Integer(arguments.value(0));
    const auto flag = arguments.size() > 1 ? Integer(arguments.at(1)) : std::optional<int>(0);
    // A missing flag means 0, which needs an index. Flags 1 to 4 do not use the index at all.
    if (c.form != Form::Set || !flag || *flag > 4 || (*flag == 0 && !index)) {
        return Reply::error();
    }
    if (*flag == 0) {
        // A place that is not in use answers 321.
        if (!store.isValidIndex(*index)) {
            return Reply::cms(CmsCode::InvalidMemoryIndex);
        }
        store.remove(*index);
        return Reply::ok();
    }
    const Statuses deleted = DeletedByFlag(*flag);
    // Removes every message whose status is in the flag's set; for example, flag 2 keeps unread
    // and unsent messages.
    for (const int i : store.indices()) {
        if (deleted.contains(store.find(i)->status)) {
            store.remove(i);
        }
    }
    return Reply::ok();
}
