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
// The header of a stored message in a listing (+CMGL:).
bool IsListedMessageHeader(QByteArrayView line);

// An incoming call: RING, or +CRING: <type> when the modem reports the call's type.
bool IsRing(QByteArrayView line);

// The text-entry prompt as a line in progress: "> " or a bare ">".
bool IsPrompt(QByteArrayView partialLine);

// Cuts the bytes from the modem into lines at CR LF, CR or LF (CR LF is one break). Two breaks in a
// row give an empty line. A stored message's text is taken whole instead when the modem has said
// its length: after takeText(n) the next item is the n bytes after the line just taken, line
// breaks and all, up to the end of the line they end in.
class LineSplitter {
public:
    void append(QByteArrayView bytes);
    // The next whole line (or text), once all of it has arrived.
    std::optional<QByteArray> next();
    // append(), then every whole line.
    QList<QByteArray> feed(QByteArrayView bytes);
    void takeText(qsizetype length) { textLength_ = length; }
    void stopText() { textLength_.reset(); }
    // What has arrived of the line in progress.
    const QByteArray& partial() const { return pending_; }
    void clear();

private:
    std::optional<QByteArray> cut(qsizetype from);

    QByteArray pending_;
    bool afterCr_ = false; // an LF that comes next belongs to the break before it
    std::optional<qsizetype> textLength_;
};
