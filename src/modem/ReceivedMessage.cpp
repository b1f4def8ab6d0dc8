/*
 * Parses a modem's text-mode answers to AT+CMGR and AT+CMGL into what the inbox keeps.
 * HeaderFields splits a header line into quoted and bare fields, and the other parsers work on
 * that list. TextLength and HeaderCoding count back from its end for the AT+CSDH=1 fields, and
 * TakeFields and ParseStamp read status, sender and stamp from its front. MessageBody then decodes
 * the next line as UCS2 hex when the coding, or a guess, calls for it.
 */
#include "modem/ReceivedMessage.h"

#include "base/TextCoding.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

const QString ReadHeader = QStringLiteral("+CMGR:");
const QString ListHeader = QStringLiteral("+CMGL:");

// A bare decimal number filling the whole field.
std::optional<qsizetype> BareNumber(const HeaderField& field) {
    bool ok = false;
    const qsizetype value = field.text.toLongLong(&ok);
    // A quoted number or a negative one is refused, since only a bare field counts.
    if (field.quoted || !ok || value < 0)
        return std::nullopt;
    return value;
}

// Two digits, as the inbox writes every part of a date and a time.
QString TwoDigits(QStringView digits) {
    // Keeps the last two digits and pads a single one: "2024" gives "24", and "5" gives "05".
    return digits.right(2).toString().rightJustified(2, u'0');
}

// Status, sender, then the time stamp: after the alpha field where the device writes one, else
// right after the sender. The alpha is quoted text too, so the later field is tried first.
std::optional<ReceivedMessage> TakeFields(const QList<HeaderField>& fields) {
    if (fields.size() < 3)
        return std::nullopt;
    ReceivedMessage message;
    message.status = fields[0].text;
    message.sender = fields[1].text;
    // Field 3 is tried first because when an alpha field is present, field 2 is that quoted alpha;
    // if field 3 is missing or no stamp, field 2 is tried.
    for (const qsizetype at : {3, 2}) {
        if (at >= fields.size() || !fields[at].quoted)
            continue;
        if (const std::optional<Stamp> stamp = ParseStamp(fields[at].text)) {
            message.date = stamp->date;
            message.time = stamp->time;
            return message;
        }
    }
    return std::nullopt;
}

// The blocks a UCS2 text sent in Nepal is written in: ASCII, Latin-1, Devanagari, general
// punctuation (joiners, dashes, quotes) and currency signs.
bool ExpectedUnit(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\r' || u == u'\n' || (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF) ||
           (u >= 0x0900 && u <= 0x097F) || (u >= 0x2000 && u <= 0x206F) ||
           (u >= 0x20A0 && u <= 0x20CF);
}

std::optional<QString> LikelyUcs2(const QString& raw) {
    // Each UCS2 unit is four hex digits, so a length that is not a multiple of four cannot be one.
    if (raw.isEmpty() || raw.size() % 4 != 0)
        return std::nullopt;
    const std::optional<QString> text = FromUcs2Hex(raw.toLatin1());
    // "12345678" decodes to units 0x1234 and 0x5678, both outside every expected block, so it
    // stays as digits.
    if (!text || !std::all_of(text->begin(), text->end(), ExpectedUnit))
        return std::nullopt;
    return text;
}

} // namespace

std::optional<int> HeaderCoding(QStringView header) {
    const QList<HeaderField> fields = HeaderFields(header);
    constexpr qsizetype TextFields = 7; // <tooa>,<fo>,<pid>,<dcs>,<sca>,<tosca>,<length>
    // Status and sender come before the seven text-mode fields, so there must be at least nine,
    // with a length and a quoted <sca> third from the end.
    if (fields.size() < TextFields + 2 || !TextLength(header) || !fields[fields.size() - 3].quoted)
        return std::nullopt;
    const std::optional<qsizetype> dcs = BareNumber(fields[fields.size() - 4]);
    if (!dcs || *dcs > 0xFF)
        return std::nullopt;
    return static_cast<int>(*dcs);
}

QString MessageBody(const QString& raw, std::optional<int> dcs) {
    if (dcs)
        return IsUcs2Coding(*dcs) ? FromUcs2Hex(raw.trimmed().toLatin1()).value_or(raw) : raw;
    return LikelyUcs2(raw).value_or(raw);
}

QString InboxSender(const QString& sender) {
    QString inbox = sender;
    return inbox.remove(QStringLiteral("+977"));
}

QList<HeaderField> HeaderFields(QStringView header) {
    QList<HeaderField> fields;
    HeaderField field;
    bool inQuotes = false;
    // Everything up to the first colon is skipped; with no colon indexOf gives -1, so the whole
    // line is split.
    for (const QChar c : header.sliced(header.indexOf(u':') + 1)) {
        if (c == u'"') {
            inQuotes = !inQuotes;
            field.quoted = true;
        } else if (c == u',' && !inQuotes) {
            field.text = field.text.trimmed();
            fields.append(std::exchange(field, HeaderField()));
        } else if (inQuotes || !c.isSpace()) {
            field.text.append(c);
        }
    }
    field.text = field.text.trimmed();
    fields.append(field);
    return fields;
}

std::optional<qsizetype> TextLength(QStringView header) {
    const QList<HeaderField> fields = HeaderFields(header);
    // Both of the last two fields must be bare numbers, so a header that ends in a quoted stamp
    // gives nothing.
    if (fields.size() < 2 || !BareNumber(fields[fields.size() - 2]))
        return std::nullopt;
    return BareNumber(fields.last());
}

std::optional<Stamp> ParseStamp(QStringView stamp) {
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{2}|\d{4})/(\d{1,2})/(\d{1,2})[, ](\d{1,2}):(\d{1,2}):(\d{1,2})([+-]\d{1,2})?$)"));
    const QRegularExpressionMatch match = form.match(stamp.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;
    const auto part = [&](int n) { return TwoDigits(match.capturedView(n)); };
    // The date is reordered from year-first: "2024/3/5,9:07:01+22" gives "03/05/24" and
    // "09:07:01", and the zone is dropped.
    return Stamp{part(2) + u'/' + part(3) + u'/' + part(1),
                 part(4) + u':' + part(5) + u':' + part(6)};
}

std::optional<ReceivedMessage> ParseReadAnswer(const QStringList& lines) {
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (!lines[at].startsWith(ReadHeader))
            continue;
        std::optional<ReceivedMessage> message = TakeFields(HeaderFields(lines[at]));
        if (message)
            message->body = MessageBody(lines.value(at + 1), HeaderCoding(lines[at]));
        return message;
    }
    return std::nullopt;
}

QList<ListedMessage> ParseListing(const QStringList& lines) {
    QList<ListedMessage> listed;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (!lines[at].startsWith(ListHeader))
            continue;
        const QList<HeaderField> fields = HeaderFields(lines[at]);
        bool numbered = false;
        // HeaderFields always returns at least one field, so fields[0] exists; an entry without a
        // numeric index or a status is skipped, but its text line is still passed over.
        const int index = fields[0].text.toInt(&numbered);
        if (numbered && fields.size() > 1 && index >= 0)
            listed.append({index, fields[1].text});
        ++at; // the message's text, whatever it reads
    }
    return listed;
}

bool IsReceivedStatus(const QString& status) {
    return status == QStringLiteral("REC UNREAD") || status == QStringLiteral("REC READ");
}
