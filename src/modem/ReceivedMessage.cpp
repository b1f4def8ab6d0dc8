#include "modem/ReceivedMessage.h"

namespace {

const QString ReadHeader = QStringLiteral("+CMGR:");
const QString ListHeader = QStringLiteral("+CMGL:");

// The time stamp "yy/MM/dd,hh:mm:ss+zz" as the inbox writes it.
bool TakeTimestamp(const QString& stamp, ReceivedMessage& message) {
    const QStringList parts = stamp.split(u',');
    if (parts.size() < 2)
        return false;
    const QStringList date = parts[0].split(u'/');
    const QString time = parts[1].left(8);
    if (date.size() != 3 || time.size() != 8)
        return false;
    message.date = date[1] + u'/' + date[2] + u'/' + date[0];
    message.time = time;
    return true;
}

// Status, sender, optional name, time stamp: the fields after a listing's index are the same.
bool TakeFields(const QStringList& fields, qsizetype first, ReceivedMessage& message) {
    if (fields.size() < first + 4)
        return false;
    message.status = fields[first];
    message.sender = fields[first + 1];
    return TakeTimestamp(fields[first + 3], message);
}

// The body lines as sent; the blank line the modem puts before its final result is framing.
QString JoinBody(QStringList lines) {
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

QString InboxSender(const QString& sender) {
    QString inbox = sender;
    return inbox.remove(QStringLiteral("+977"));
}

QStringList HeaderFields(const QString& header) {
    QStringList fields;
    QString field;
    bool quoted = false;
    const qsizetype colon = header.indexOf(u':');
    for (qsizetype i = colon + 1; i < header.size(); ++i) {
        const QChar c = header[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields.append(std::exchange(field, QString()).trimmed());
        else
            field.append(c);
    }
    fields.append(field.trimmed());
    return fields;
}

std::optional<ReceivedMessage> ParseReadAnswer(const QStringList& lines) {
    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith(ReadHeader))
        ++at;
    ReceivedMessage message;
    if (at == lines.size() || !TakeFields(HeaderFields(lines[at]), 0, message))
        return std::nullopt;
    message.body = JoinBody(lines.mid(at + 1));
    return message;
}

QList<ReceivedMessage> ParseListAnswer(const QStringList& lines) {
    QList<ReceivedMessage> messages;
    std::optional<ReceivedMessage> current;
    QStringList body;
    const auto finish = [&] {
        if (current) {
            current->body = JoinBody(body);
            messages.append(*current);
        }
        current.reset();
        body.clear();
    };
    for (const QString& line : lines) {
        if (!line.startsWith(ListHeader)) {
            if (current)
                body.append(line);
            continue;
        }
        finish();
        const QStringList fields = HeaderFields(line);
        ReceivedMessage message;
        bool numbered = false;
        message.index = fields.value(0).toInt(&numbered);
        if (numbered && TakeFields(fields, 1, message))
            current = message;
    }
    finish();
    return messages;
}
