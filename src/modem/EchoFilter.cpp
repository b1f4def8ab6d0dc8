/*
 * Records the lines just written and recognises their echo among the modem's lines. expect()
 * splits the written bytes with a LineSplitter, unterminated tail included, and stores each
 * non-empty normalised line. take() looks up a seen line among them and drops it together with
 * every line before it.
 */
#include "modem/EchoFilter.h"

#include "modem/AtLines.h"
#include "modem/ModemCommands.h"

namespace {

bool IsPromptOrBlank(char c) {
    return c == '>' || c == ' ';
}

} // namespace

QByteArray EchoFilter::normalised(QByteArrayView line) {
    QByteArray out;
    out.reserve(line.size());
    for (const char c : line)
        if (c != CtrlZ && c != Esc)
            out += c;
    // Prompts and blanks are stripped only from the front, after Ctrl-Z and ESC are gone, so "> >
    // AT" and "AT" compare equal.
    qsizetype start = 0;
    while (start < out.size() && IsPromptOrBlank(out.at(start)))
        ++start;
    return out.sliced(start).trimmed();
}

void EchoFilter::expect(QByteArrayView written) {
    LineSplitter splitter;
    QList<QByteArray> lines = splitter.feed(written);
    lines.append(splitter.partial());
    expected_.clear();
    for (const QByteArray& line : lines) {
        QByteArray expectedLine = normalised(line);
        if (!expectedLine.isEmpty())
            expected_.append(std::move(expectedLine));
    }
}

bool EchoFilter::take(QByteArrayView line) {
    const QByteArray seen = normalised(line);
    if (seen.isEmpty())
        return false;
    const qsizetype at = expected_.indexOf(seen);
    if (at < 0)
        return false;
    expected_.remove(0, at + 1);
    return true;
}
