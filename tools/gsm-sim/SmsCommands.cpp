// The commands of the short message service (3GPP TS 27.005, text mode) and the text typed
// after the prompt.

#include "AtCommands.h"
#include "AtHelpers.h"
#include "modem/GsmAlphabet.h"

#include <algorithm>

namespace {

using Form = AtCommand::Form;

constexpr int MaxSeptets = 160;
constexpr int MaxReference = 255;

struct Selection {
    bool unread = false;
    bool read = false;
};

// The stat of AT+CMGL, as text or as its number.
std::optional<Selection> ParseSelection(const QByteArray& argument) {
    static const QList<QPair<QByteArray, Selection>> stats = {
        {"REC UNREAD", {true, false}},
        {"REC READ", {false, true}},
        {"STO UNSENT", {}},
        {"STO SENT", {}},
        {"ALL", {true, true}},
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

const QByteArray StatList = R"(("REC UNREAD","REC READ","STO UNSENT","STO SENT","ALL"))";

} // namespace

Reply AtCommands::submit(const QByteArray& text, const QString& destination) {
    const QString decoded = decode(text);
    if (GsmSeptets(decoded) > MaxSeptets) {
        return Reply::cms(CmsCode::InvalidTextParameter);
    }
    if (faults_.failingSends > 0) {
        --faults_.failingSends;
        return faults_.failureCode ? Reply::cms(*faults_.failureCode) : Reply::error();
    }
    const int reference = nextReference_;
    nextReference_ = nextReference_ % MaxReference + 1;
    if (hooks_.sent) {
        hooks_.sent(SentMessage{reference, destination, decoded, QDateTime::currentDateTime()});
    }
    return Reply::ok({"+CMGS: " + Number(reference)});
}

Reply AtCommands::messageService(const AtCommand& c) {
    switch (c.form) {
    case Form::Read:
        return Reply::ok({"+CSMS: 0,1,1,1"});
    case Form::Test:
        return Reply::ok({"+CSMS: (0,1)"});
    case Form::Set:
        return Reply::ok({"+CSMS: 1,1,1"});
    case Form::Action:
        break;
    }
    return Reply::error();
}

Reply AtCommands::messageFormat(const AtCommand& c) {
    return FlagSetting(c, "+CMGF", settings_.textMode);
}

Reply AtCommands::textParameters(const AtCommand& c) {
    if (c.form == Form::Set) {
        const auto arguments = SplitArguments(c.arguments);
        const bool valid = std::all_of(arguments.begin(), arguments.end(), [](const auto& a) {
            return a.isEmpty() || Integer(a) || Unquoted(a);
        });
        if (!valid || arguments.size() > 4) {
            return Reply::error();
        }
    }
    return TextSetting(c, "+CSMP", settings_.textParameters);
}

Reply AtCommands::showTextParameters(const AtCommand& c) {
    return FlagSetting(c, "+CSDH", settings_.showTextParameters);
}

Reply AtCommands::indications(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok({"+CNMI: (0-2),(0-3),(0,2),(0-2),(0,1)"});
    }
    return TextSetting(c, "+CNMI", settings_.newMessageIndications);
}

Reply AtCommands::serviceCentre(const AtCommand& c) {
    if (c.form == Form::Read) {
        const QString number = QString::fromLatin1(settings_.serviceCentre);
        return Reply::ok({"+CSCA: " + Quoted(settings_.serviceCentre) + "," + AddressType(number)});
    }
    if (c.form == Form::Set) {
        const auto number = Unquoted(SplitArguments(c.arguments).value(0));
        if (!number || !IsValidNumber(QString::fromLatin1(*number))) {
            return Reply::error();
        }
        settings_.serviceCentre = *number;
    }
    return Reply::ok();
}

QByteArray AtCommands::storageCounts() const {
    const QByteArray one = Number(store_.used()) + "," + Number(store_.capacity());
    return one + "," + one + "," + one;
}

Reply AtCommands::storage(const AtCommand& c) {
    switch (c.form) {
    case Form::Read: {
        const QByteArray one = "\"SM\"," + Number(store_.used()) + "," + Number(store_.capacity());
        return Reply::ok({"+CPMS: " + one + "," + one + "," + one});
    }
    case Form::Test:
        return Reply::ok({R"(+CPMS: ("SM"),("SM"),("SM"))"});
    case Form::Set: {
        const auto memories = SplitArguments(c.arguments);
        const bool valid = memories.size() <= 3 &&
                           std::all_of(memories.begin(), memories.end(), [](const auto& m) {
                               return Unquoted(m).value_or("").toUpper() == "SM";
                           });
        return valid ? Reply::ok({"+CPMS: " + storageCounts()})
                     : Reply::cms(CmsCode::OperationNotAllowed);
    }
    case Form::Action:
        break;
    }
    return Reply::error();
}

Reply AtCommands::send(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok();
    }
    if (!settings_.textMode) {
        return Reply::cms(CmsCode::OperationNotSupported);
    }
    const auto arguments = SplitArguments(c.arguments);
    const QString number = QString::fromLatin1(Unquoted(arguments.value(0)).value_or(""));
    if (c.form != Form::Set || !IsValidNumber(number)) {
        return Reply::cms(CmsCode::InvalidTextParameter);
    }
    const bool silent = faults_.promptless > 0;
    if (silent) {
        --faults_.promptless;
    }
    return Reply::prompt(number, silent);
}

QByteArray AtCommands::storedHeader(int index, const StoredMessage& m, bool forList) const {
    const QByteArray stat = m.read ? "REC READ" : "REC UNREAD";
    const QByteArray sender = m.sender.toLatin1();
    const QByteArray fields =
        Quoted(stat) + "," + Quoted(sender) + ",," + Quoted(m.timestamp.toLatin1());
    const QByteArray length = Number(GsmSeptets(m.text));
    if (forList) {
        const QByteArray details = "," + AddressType(m.sender) + "," + length;
        return "+CMGL: " + Number(index) + "," + fields +
               (settings_.showTextParameters ? details : QByteArray());
    }
    const QByteArray centre = settings_.serviceCentre;
    const QByteArray details = "," + AddressType(m.sender) + ",4,0,0," + Quoted(centre) + "," +
                               AddressType(QString::fromLatin1(centre)) + "," + length;
    return "+CMGR: " + fields + (settings_.showTextParameters ? details : QByteArray());
}

Reply AtCommands::read(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok();
    }
    if (!settings_.textMode) {
        return Reply::cms(CmsCode::OperationNotSupported);
    }
    const auto index = Integer(c.arguments);
    if (c.form != Form::Set || !index) {
        return Reply::error();
    }
    const StoredMessage* message = store_.find(*index);
    if (message == nullptr) {
        return Reply::cms(CmsCode::InvalidMemoryIndex);
    }
    Reply reply = Reply::ok({storedHeader(*index, *message, false), encode(message->text)});
    store_.markRead(*index);
    return reply;
}

Reply AtCommands::list(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok({"+CMGL: " + StatList});
    }
    if (!settings_.textMode) {
        return Reply::cms(CmsCode::OperationNotSupported);
    }
    const auto selection =
        c.form == Form::Set ? ParseSelection(c.arguments) : Selection{true, false};
    if (!selection || c.form == Form::Read) {
        return Reply::error();
    }
    QList<QByteArray> lines;
    for (const int index : store_.indices()) {
        const StoredMessage& message = *store_.find(index);
        if (message.read ? selection->read : selection->unread) {
            lines << storedHeader(index, message, true) << encode(message.text);
            store_.markRead(index);
        }
    }
    return Reply::ok(lines);
}

Reply AtCommands::remove(const AtCommand& c) {
    if (c.form == Form::Test) {
        QByteArrayList used;
        for (const int index : store_.indices()) {
            used << Number(index);
        }
        return Reply::ok({"+CMGD: (" + used.join(',') + "),(0-4)"});
    }
    const auto arguments = SplitArguments(c.arguments);
    const auto index = Integer(arguments.value(0));
    const auto flag = arguments.size() > 1 ? Integer(arguments.at(1)) : std::optional<int>(0);
    if (c.form != Form::Set || !flag || *flag > 4 || (*flag == 0 && !index)) {
        return Reply::error();
    }
    if (*flag == 0) {
        if (!store_.isValidIndex(*index)) {
            return Reply::cms(CmsCode::InvalidMemoryIndex);
        }
        store_.remove(*index);
        return Reply::ok();
    }
    // Flags 1 to 3 delete the read messages (sent and unsent ones are never stored here),
    // flag 4 deletes all.
    for (const int i : store_.indices()) {
        if (*flag == 4 || store_.find(i)->read) {
            store_.remove(i);
        }
    }
    return Reply::ok();
}
