#pragma once

#include "modem/AtResult.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// What one line from the modem means, as pure functions over the line's bytes (no CR or LF).

// The final result the whole line is, if it is one: OK, ERROR, +CMS ERROR: n, +CME ERROR: n.
// Blanks around the line do not count; anything else on it does ("BOOK NOW" is no result).
struct FinalResult {
    AtResult::Kind kind;
    int code = 0;
};
std::optional<FinalResult> ParseFinalResult(QByteArrayView line);

// The announcement of a newly stored message: +CMTI: "<memory>",<index>.
struct Announcement {
    QString memory;
    int index = 0;
    friend bool operator==(const Announcement&, const Announcement&) = default;
};
std::optional<Announcement> ParseAnnouncement(QByteArrayView line);

// The header of a stored message in a read or list answer (+CMGR: / +CMGL:); the message's own
// text follows it.
bool IsStoredMessageHeader(QByteArrayView line);

// An incoming call: RING, or +CRING: <type> when the modem reports the call's type.
bool IsRing(QByteArrayView line);

// The text-entry prompt as a line in progress: "> " or a bare ">".
bool IsPrompt(QByteArrayView partialLine);

// Cuts the bytes from the modem into lines at CR LF, CR or LF (CR LF is one break). Two breaks in a
// row give an empty line, which matters only inside a message's text. What follows the last line
// break waits in partial() for the rest of its line.
class LineSplitter {
public:
    QList<QByteArray> feed(QByteArrayView bytes);
    const QByteArray& partial() const { return partial_; }
    void clearPartial() { partial_.clear(); }

private:
    QByteArray partial_;
    bool afterCr_ = false;
};
