#include "modem/ModemText.h"

#include "base/GsmAlphabet.h"
#include "base/TextCoding.h"
#include "modem/ModemCommands.h"

namespace {

// The one byte a character is on the line, or "?" when it has none that a text-mode line carries.
char LineByte(const QString& character) {
    const QByteArray septets = ToGsm(character);
    const bool carried = septets.size() == 1 && septets.at(0) != CtrlZ && septets.at(0) != Esc;
    return carried ? septets.at(0) : '?';
}

QList<QByteArray> GsmMessages(const QString& text) {
    QByteArray rest = ModemText(text);
    QList<QByteArray> messages;
    while (rest.size() > MessageCapacity) {
        qsizetype cut = rest.lastIndexOf("\r\n", MessageCapacity - 2);
        qsizetype skip = 2;
        if (cut < MessageCapacity / 2) {
            cut = MessageCapacity;
            skip = 0;
        }
        messages.append(rest.left(cut));
        rest = rest.mid(cut + skip);
    }
    messages.append(rest);
    return messages;
}

// Where a UCS2 message of rest ends and how many units of the break after it are dropped: at the
// last line break in its second half (the signature stays whole), else at the last blank there,
// else at the capacity (one unit less where that would part a surrogate pair).
std::pair<qsizetype, qsizetype> Ucs2Cut(const QString& rest) {
    const qsizetype half = Ucs2Capacity / 2;
    const qsizetype lineFeed = rest.lastIndexOf(u'\n', Ucs2Capacity);
    const qsizetype lineBreak =
        lineFeed > 0 && rest.at(lineFeed - 1) == u'\r' ? lineFeed - 1 : lineFeed;
    if (lineBreak >= half)
        return {lineBreak, lineFeed - lineBreak + 1};
    const qsizetype blank = rest.lastIndexOf(u' ', Ucs2Capacity);
    if (blank >= half)
        return {blank, 1};
    return {rest.at(Ucs2Capacity - 1).isHighSurrogate() ? Ucs2Capacity - 1 : Ucs2Capacity, 0};
}

QList<QByteArray> Ucs2Messages(const QString& text) {
    QString rest = text;
    QList<QByteArray> messages;
    while (rest.size() > Ucs2Capacity) {
        const auto [cut, skip] = Ucs2Cut(rest);
        messages.append(ToUcs2Hex(rest.left(cut)));
        rest = rest.mid(cut + skip);
    }
    messages.append(ToUcs2Hex(rest));
    return messages;
}

} // namespace

QByteArray ModemText(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        out += LineByte(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return out;
}

MessageCoding CodingOf(const QString& text) {
    return FitsGsmAlphabet(text) ? MessageCoding::Gsm : MessageCoding::Ucs2;
}

QList<QByteArray> ModemMessages(const QString& text) {
    return CodingOf(text) == MessageCoding::Gsm ? GsmMessages(text) : Ucs2Messages(text);
}

MessageCount CountMessages(const QString& text) {
    return {static_cast<int>(ModemMessages(text).size()), CodingOf(text)};
}
