// The commands of the short message service (3GPP TS 27.005, text mode): settings, sending and
// the text typed after the prompt, and the routing of new-message indications.

#include "AtCommands.h"
#include "AtHelpers.h"
#include "base/GsmAlphabet.h"
#include "base/TextCoding.h"

#include <algorithm>
#include <array>

namespace {

using Form = AtCommand::Form;

// The most a single message may hold: 160 septets of the 7-bit alphabet, or 70 UTF-16 units in
// UCS2.
constexpr int MaxSeptets = 160;
constexpr int MaxUcs2Units = 70;
constexpr int MaxReference = 255;
// Indications a modem keeps for a program that does not take them; older ones are lost.
constexpr qsizetype MaxBuffered = 64;

// The parameters of AT+CNMI in order, each with its highest value.
constexpr std::array<int Indications::*, 5> IndicationFields = {
    &Indications::mode, &Indications::mt, &Indications::bm, &Indications::ds, &Indications::bfr};
// The highest allowed value for mode, mt, bm, ds and bfr, in that order; these match the test
// reply (0-3),(0-3),(0-3),(0-2),(0,1).
constexpr std::array<int, 5> IndicationHighest = {3, 3, 3, 2, 1};

// Joins the five current values in order, for example "2,1,0,0,0".
QByteArray IndicationValues(const Indications& indications) {
    QByteArrayList values;
    for (const auto field : IndicationFields) {
        values << Number(indications.*field);
    }
    return values.join(',');
}

// AT+CNMI's arguments over the present values; nothing when one is out of range.
std::optional<Indications> ParseIndications(const QByteArray& arguments, Indications values) {
    // More than five arguments are rejected. Fewer leave the later fields unchanged, so "2,,0"
    // sets mode 2, keeps mt and sets bm to 0.
    const auto words = SplitArguments(arguments);
    if (words.size() > static_cast<qsizetype>(IndicationFields.size())) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (words.at(i).isEmpty()) {
            continue; // left as it is
        }
        const auto value = Integer(words.at(i));
        const auto at = static_cast<std::size_t>(i);
        // A non-number or a value above the field's highest rejects the whole command. Only the
        // copy was changed, so no setting moves.
        if (!value || *value > IndicationHighest.at(at)) {
            return std::nullopt;
        }
        values.*IndicationFields.at(at) = *value;
    }
    return values;
}

} // namespace

int AtCommands::sendingCoding() const {
    // The coding is the fourth AT+CSMP field. When it is absent or not a number, GSM coding is
    // used, so "17,167,0,8" yields 8.
    return Integer(SplitArguments(settings_.textParameters).value(3)).value_or(GsmCoding);
}

bool AtCommands::textIsHex() const {
    // Text is typed as hex when the character set is UCS2, even if the message itself is sent in
    // the GSM coding.
    return settings_.charset == Charset::Ucs2 || IsUcs2Coding(sendingCoding());
}

Reply AtCommands::submit(const QByteArray& typed, const QString& destination) {
    const bool ucs2 = IsUcs2Coding(sendingCoding());
    auto text = textIsHex() ? FromUcs2Hex(typed) : std::optional<QString>(decode(typed));
    // Hex that fails to decode gives +CMS ERROR 305.
    if (!text) {
        return Reply::cms(CmsCode::InvalidTextParameter);
    }
    // Length is checked before coverage and faults, so an overlong text gets 305 even with no
    // network.
    if (ucs2 ? text->size() > MaxUcs2Units : GsmSeptets(*text) > MaxSeptets) {
        return Reply::cms(CmsCode::InvalidTextParameter);
    }
    if (!ucs2) {
        *text = FromGsm(ToGsm(*text)); // what a message in the 7-bit alphabet carries
    }
    if (!world_.radio.coverage) {
        return Reply::cms(CmsCode::NoNetworkService);
    }
    Faults& faults = world_.faults;
    // Each failing send uses up one from the counter. It answers with the configured +CMS code, or
    // a plain ERROR when none is set, and the reference does not advance.
    if (faults.failingSends > 0) {
        --faults.failingSends;
        return faults.failureCode ? Reply::cms(*faults.failureCode) : Reply::error();
    }
    const int reference = nextReference_;
    // References run from 1 to 255 and wrap: 7 is followed by 8, and 255 by 1.
    nextReference_ = nextReference_ % MaxReference + 1;
    if (hooks_.sent) {
        hooks_.sent(SentMessage{reference, destination, *text, QDateTime::currentDateTime()});
    }
    return Reply::ok({"+CMGS: " + Number(reference)});
}

void AtCommands::indicate(const QByteArray& code) {
    // When indications go to the program they are sent at once. Otherwise they are buffered, and
    // the 65th drops the oldest.
    if (settings_.indications.toProgram()) {
        if (hooks_.unsolicited) {
            hooks_.unsolicited(code);
        }
        return;
    }
    buffered_ << code;
    if (buffered_.size() > MaxBuffered) {
        buffered_.removeFirst();
    }
}

Reply AtCommands::messageService(const AtCommand& c) {
    switch (c.form) {
    case Form::Read:
        // Fixed answers: the set form accepts any argument and always reports support 1,1,1.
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
        // Each argument may be empty, a number or quoted text, with at most four; anything else is
        // rejected before TextSetting stores it.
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
    switch (c.form) {
    case Form::Test:
        return Reply::ok({"+CNMI: (0-3),(0-3),(0-3),(0-2),(0,1)"});
    case Form::Read:
        return Reply::ok({"+CNMI: " + IndicationValues(settings_.indications)});
    case Form::Set:
        break;
    case Form::Action:
        return Reply::error();
    }
    const auto values = ParseIndications(c.arguments, settings_.indications);
    if (!values) {
        // A bad AT+CNMI answers 303 and leaves the settings and the buffer as they are.
        return Reply::cms(CmsCode::OperationNotSupported);
    }
    settings_.indications = *values;
    if (values->toProgram()) {
        // What the modem kept goes out after this command's OK, or is dropped.
        for (const QByteArray& code : std::exchange(buffered_, {})) {
            if (values->bfr == 0 && hooks_.unsolicited) {
                hooks_.unsolicited(code);
            }
        }
    }
    return Reply::ok();
}

Reply AtCommands::serviceCentre(const AtCommand& c) {
    const QString centre = QString::fromLatin1(settings_.serviceCentre);
    if (c.form == Form::Read) {
        // The centre is shown in the line's character set, followed by its address type.
        return Reply::ok({"+CSCA: " + Quoted(addressOnLine(centre)) + "," + AddressType(centre)});
    }
    if (c.form == Form::Set) {
        // Only the first argument is used. An undecodable or invalid number answers ERROR and
        // keeps the old centre.
        const auto number = addressFromLine(SplitArguments(c.arguments).value(0));
        if (!IsValidNumber(number)) {
            return Reply::error();
        }
        settings_.serviceCentre = number.toLatin1();
    }
    return Reply::ok();
}

Reply AtCommands::send(const AtCommand& c) {
    if (c.form == Form::Test) {
        return Reply::ok();
    }
    if (!settings_.textMode) {
        return Reply::cms(CmsCode::OperationNotSupported);
    }
    const QString number = addressFromLine(SplitArguments(c.arguments).value(0));
    // Text mode is checked first (303), then the form and the number (305).
    if (c.form != Form::Set || !IsValidNumber(number)) {
        return Reply::cms(CmsCode::InvalidTextParameter);
    }
    Faults& faults = world_.faults;
    // Each promptless fault uses up one from the counter. The reply still carries the destination,
    // so the typed text goes to it.
    const bool silent = faults.promptless > 0;
    if (silent) {
        --faults.promptless;
    }
    return Reply::prompt(number, silent);
}
