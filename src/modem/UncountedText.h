#pragma once

#include "modem/AtLines.h"

#include <QByteArray>
#include <QList>
#include <optional>

// The text of a stored message whose length the modem did not give (AT+CSDH refused or reset), cut
// from the lines after its header by structure alone, never by time.
//
// Why this is sound: the modem frames its information text and its result code each with CR LF
// (V.250), so its own final result always follows an empty line: "+CMGR: ...", the text, "",
// "OK". A text line that reads "OK" without an empty line before it is the sender's; so are lines
// that read like announcements or calls. In a listing the next "+CMGL:" header ends a text too.
// What a sender can still do is end its own text early, by writing an empty line and "OK", or a
// header. Then:
// - the rest of the text follows in the same burst: the channel lets the line fall quiet before
//   the next command, so that rest is never taken for that command's answer (only announcements
//   in it are acted on, and an announcement only makes us read a real place);
// - a listing may name places that hold nothing, or other messages: a listing only says where
//   messages are, each is read alone, and the modem then says what the place really holds. No
//   message is made up, and nothing is deleted that was not read where it is deleted.
// The sender can shorten only its own message that way.
class UncountedText {
public:
    explicit UncountedText(bool listing) : listing_(listing) {}

    // Takes the line into the text; false when the line ends the text instead (it is then the
    // modem's own and was not taken).
    bool take(const QByteArray& line);
    // The text so far, its lines joined by CR LF; an empty last line is the modem's framing.
    QByteArray text() const;

    // For a modem that frames its result without the empty line: the last line of the text that
    // reads as a final result, and the text before it. Once the modem has fallen silent, that
    // line was its own.
    struct Unframed {
        FinalResult result;
        QByteArray text;
    };
    std::optional<Unframed> unframedResult() const;

private:
    bool listing_;
    QList<QByteArray> lines_;
    bool blankPending_ = false;
    std::optional<qsizetype> lastResult_; // index in lines_ of the last line reading as a result
};
