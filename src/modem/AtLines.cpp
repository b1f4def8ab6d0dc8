#include "modem/AtLines.h"

#include <charconv>

namespace {

constexpr QByteArrayView CmsPrefix = "+CMS ERROR:";
constexpr QByteArrayView CmePrefix = "+CME ERROR:";
constexpr QByteArrayView CmtiPrefix = "+CMTI:";
constexpr QByteArrayView CringPrefix = "+CRING:";

// A decimal number that fills the whole text, or nothing.
std::optional<int> WholeNumber(QByteArrayView text) {
    text = text.trimmed();
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.isEmpty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<FinalResult> ParseFinalResult(QByteArrayView line) {
    line = line.trimmed();
    if (line == "OK")
        return FinalResult{AtResult::Kind::Ok};
    if (line == "ERROR")
        return FinalResult{AtResult::Kind::Error};
    // Verbose error reports carry words instead of a number; they are errors all the same.
    if (line.startsWith(CmsPrefix))
        return FinalResult{AtResult::Kind::CmsError,
                           WholeNumber(line.sliced(CmsPrefix.size())).value_or(0)};
    if (line.startsWith(CmePrefix))
        return FinalResult{AtResult::Kind::CmeError,
                           WholeNumber(line.sliced(CmePrefix.size())).value_or(0)};
    return std::nullopt;
}

std::optional<Announcement> ParseAnnouncement(QByteArrayView line) {
    line = line.trimmed();
    if (!line.startsWith(CmtiPrefix))
        return std::nullopt;
    const QByteArrayView rest = line.sliced(CmtiPrefix.size());
    const qsizetype comma = rest.lastIndexOf(',');
    if (comma < 0)
        return std::nullopt;
    QByteArrayView memory = rest.first(comma).trimmed();
    if (memory.size() >= 2 && memory.startsWith('"') && memory.endsWith('"'))
        memory = memory.sliced(1, memory.size() - 2);
    const std::optional<int> index = WholeNumber(rest.sliced(comma + 1));
    if (memory.isEmpty() || !index || *index < 0)
        return std::nullopt;
    return Announcement{QString::fromLatin1(memory), *index};
}

bool IsStoredMessageHeader(QByteArrayView line) {
    return line.startsWith("+CMGR:") || line.startsWith("+CMGL:");
}

bool IsRing(QByteArrayView line) {
    line = line.trimmed();
    return line == "RING" || line.startsWith(CringPrefix);
}

bool IsPrompt(QByteArrayView partialLine) {
    return partialLine == "> " || partialLine == ">";
}

QList<QByteArray> LineSplitter::feed(QByteArrayView bytes) {
    QList<QByteArray> lines;
    for (const char c : bytes) {
        const bool completesCrLf = c == '\n' && afterCr_;
        afterCr_ = c == '\r';
        if (completesCrLf)
            continue;
        if (c != '\r' && c != '\n') {
            partial_ += c;
            continue;
        }
        lines.append(partial_);
        partial_.clear();
    }
    return lines;
}
