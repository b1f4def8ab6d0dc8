#include "modem/ModemText.h"

#include "modem/GsmAlphabet.h"
#include "modem/ModemCommands.h"

namespace {

// The one byte a character is on the line, or "?" when it has none that a text-mode line carries.
char LineByte(const QString& character) {
    const QByteArray septets = ToGsm(character);
    const bool carried = septets.size() == 1 && septets.at(0) != CtrlZ && septets.at(0) != Esc;
    return carried ? septets.at(0) : '?';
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

QList<QByteArray> ModemMessages(const QString& text) {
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
