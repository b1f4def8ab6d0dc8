#include "modem/ReceivedMessage.h"

#include <QRegularExpression>

namespace {

const QString ReadHeader = QStringLiteral("+CMGR:");
const QString ListHeader = QStringLiteral("+CMGL:");

// A bare decimal number filling the whole field.
std::optional<qsizetype> BareNumber(const HeaderField& field) {
    bool ok = false;
    const qsizetype value = field.text.toLongLong(&ok);
    if (field.quoted || !ok || value < 0)
        return std::nullopt;
    return value;
}

// Two digits, as the inbox writes every part of a date and a time.
QString TwoDigits(QStringView digits) {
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

} // namespace

QString InboxSender(const QString& sender) {
    QString inbox = sender;
    return inbox.remove(QStringLiteral("+977"));
}

QList<HeaderField> HeaderFields(QStringView header) {
    QList<HeaderField> fields;
    HeaderField field;
    bool inQuotes = false;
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
    return Stamp{part(2) + u'/' + part(3) + u'/' + part(1),
                 part(4) + u':' + part(5) + u':' + part(6)};
}

std::optional<ReceivedMessage> ParseReadAnswer(const QStringList& lines) {
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (!lines[at].startsWith(ReadHeader))
            continue;
        std::optional<ReceivedMessage> message = TakeFields(HeaderFields(lines[at]));
        if (message)
            message->body = lines.value(at + 1);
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
