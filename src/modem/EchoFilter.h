#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Recognises the modem's echo of what was written, line by line, so that a line of a command or
// of a message text ("OK", "ERROR") is never taken for the modem's own answer.
//
// A modem may echo or not, may answer "> " after every CR of a text and may echo Ctrl-Z: lines
// are compared without leading prompts and blanks, trailing blanks, Ctrl-Z and ESC. The echo is
// matched in order; a line that matches a later expected line skips the ones before it (an echo
// line cut in two by an announcement is not matched and is merely information).
class EchoFilter {
public:
    // Expects the echo of these bytes (a command line or a message text), replacing what was
    // expected before.
    void expect(QByteArrayView written);
    void clear() { expected_.clear(); }
    bool expecting() const { return !expected_.isEmpty(); }

    // True when the line is echo; the expectation moves past it.
    bool take(QByteArrayView line);

    // The line as echo is compared; empty for a line that holds nothing but prompts and blanks.
    static QByteArray normalised(QByteArrayView line);

private:
    QList<QByteArray> expected_;
};
