/*
 * Builds a stored message's text line by line. Each empty line is held back until the next line
 * shows whether it was the modem's framing before its final result or part of the text.
 */
#include "modem/UncountedText.h"

namespace {

QByteArray Joined(const QList<QByteArray>& lines) {
    return lines.join("\r\n");
}

} // namespace

bool UncountedText::take(const QByteArray& line) {
    if ((listing_ && IsListedMessageHeader(line)) || (blankPending_ && ParseFinalResult(line)))
        return false;
    if (blankPending_) {
        lines_.append(QByteArray()); // the empty line was the sender's
        blankPending_ = false;
    }
    if (line.isEmpty()) {
        blankPending_ = true;
        return true;
    }
    if (ParseFinalResult(line))
        lastResult_ = lines_.size();
    lines_.append(line);
    return true;
}

QByteArray UncountedText::text() const {
    return Joined(lines_);
}

std::optional<UncountedText::Unframed> UncountedText::unframedResult() const {
    // The result must be the very last line taken. For the lines "Hi" and "OK", it gives OK with
    // the text "Hi".
    if (!lastResult_ || *lastResult_ != lines_.size() - 1)
        return std::nullopt; // the sender's words went on after it
    return Unframed{*ParseFinalResult(lines_.at(*lastResult_)), Joined(lines_.first(*lastResult_))};
}
