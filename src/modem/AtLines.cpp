/*
 * Parses single modem lines into final results, announcements, headers, rings and prompts, and
 * cuts the incoming bytes into lines with LineSplitter. The parsers trim blanks first and then
 * demand that the whole line match, so a result word inside a longer line is not taken for a
 * result. LineSplitter keeps the bytes not yet handed out in pending_. Its next() first drops an
 * LF that completes an earlier CR break. It then cuts either a plain line from the start or, after
 * takeText(n), an item whose first n bytes are taken whole, line breaks and all.
 */
#include "modem/AtLines.h"

#include <charconv>

namespace {

constexpr QByteArrayView CmsPrefix = "+CMS ERROR:";
constexpr QByteArrayView CmePrefix = "+CME ERROR:";
constexpr QByteArrayView CmtiPrefix = "+CMTI:";
constexpr QByteArrayView CringPrefix = "+CRING:";

// A decimal number that fills the whole text, or nothing.
std::optional<int> WholeNumber(QByteArrayView text) {
    // Trimmed first because from_chars accepts no leading blanks: " 42 " gives 42, while "42a"
    // stops short of the end and gives nothing.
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
    // The index follows the last comma, so a comma inside the memory name stays in the name:
    // +CMTI: "SM",3 gives memory SM, its quotes stripped, and index 3.
    const qsizetype comma = rest.lastIndexOf(',');
    if (comma < 0)
        return std::nullopt;
    QByteArrayView memory = rest.first(comma).trimmed();
    if (memory.size() >= 2 && memory.startsWith('"') && memory.endsWith('"'))
        memory = memory.sliced(1, memory.size() - 2);
    const std::optional<int> index = WholeNumber(rest.sliced(comma + 1));
    // A missing memory name or an unreadable or negative index gives no announcement at all.
    if (memory.isEmpty() || !index || *index < 0)
        return std::nullopt;
    return Announcement{QString::fromLatin1(memory), *index};
}

bool IsStoredMessageHeader(QByteArrayView line) {
    // Not trimmed: the prefix must stand at the very start of the line.
    return line.startsWith("+CMGR:") || IsListedMessageHeader(line);
}

bool IsListedMessageHeader(QByteArrayView line) {
    return line.startsWith("+CMGL:");
}

bool IsRing(QByteArrayView line) {
    line = line.trimmed();
    return line == "RING" || line.startsWith(CringPrefix);
}

// Compared untrimmed, because this is the line in progress: the prompt must be all that has
// arrived of it so far.
bool IsPrompt(QByteArrayView partialLine) {
    return partialLine == "> " || partialLine == ">";
}

void LineSplitter::append(QByteArrayView bytes) {
    pending_.append(bytes);
}

std::optional<QByteArray> LineSplitter::next() {
    // An LF right after a CR belongs to the same break and is dropped, so CR LF gives no empty
    // line. afterCr_ stays set while nothing is pending, so an LF that arrives in a later append
    // is still caught.
    if (afterCr_ && !pending_.isEmpty()) {
        afterCr_ = false;
        if (pending_.front() == '\n')
            pending_.remove(0, 1);
    }
    if (!textLength_)
        return cut(0);
    // One byte past the text is needed to see whether its line ends there.
    if (pending_.size() <= *textLength_)
        return std::nullopt;
    // The search for the break starts after the counted bytes, so breaks inside the text are kept:
    // takeText(5) on "ab\r\ncd\r\n" gives "ab\r\ncd", the five counted bytes and then the rest of
    // their line.
    std::optional<QByteArray> text = cut(*textLength_);
    // Only a whole item ends the counted mode; while its line end is still missing, the length is
    // kept for the next call.
    if (text)
        textLength_.reset();
    return text;
}

std::optional<QByteArray> LineSplitter::cut(qsizetype from) {
    qsizetype end = from;
    while (end < pending_.size() && pending_.at(end) != '\r' && pending_.at(end) != '\n')
        ++end;
    // No break yet: the bytes stay pending until more arrive.
    if (end == pending_.size())
        return std::nullopt;
    QByteArray line = pending_.first(end);
    afterCr_ = pending_.at(end) == '\r';
    // Removes the line together with its single break byte.
    pending_.remove(0, end + 1);
    return line;
}

QList<QByteArray> LineSplitter::feed(QByteArrayView bytes) {
    append(bytes);
    QList<QByteArray> lines;
    while (std::optional<QByteArray> line = next())
        lines.append(std::move(*line));
    return lines;
}

void LineSplitter::clear() {
    pending_.clear();
    afterCr_ = false;
    textLength_.reset();
}
