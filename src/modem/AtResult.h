#pragma once

#include <QByteArray>
#include <QList>
#include <chrono>
#include <functional>
#include <optional>

// One command for the AT channel: what to write and how long to wait for its answer.
struct AtRequest {
    QByteArray command;                    // the command line without its closing CR
    std::chrono::milliseconds limit{2000}; // for the final result (counted after the text, if any)
    // When set: wait for the prompt, then write this text (modem bytes) and Ctrl-Z.
    std::optional<QByteArray> text;
    std::chrono::milliseconds promptLimit{5000};
    // Asked at the prompt, right before the text is written; false writes ESC instead, and the
    // command ends as if no prompt had come.
    std::function<bool()> beforeText;
};

// How a command ended, as a value.
struct AtResult {
    enum class Kind {
        Ok,       // OK
        Error,    // ERROR
        CmsError, // +CMS ERROR: code
        CmeError, // +CME ERROR: code
        Timeout,  // no final result within the time limit
        NoPrompt, // the prompt never came; ESC was written instead of the text
        LinkLost, // the port refused the write or went away
    };

    Kind kind = Kind::Timeout;
    int code = 0; // of +CMS ERROR / +CME ERROR; 0 when the modem gave words instead
    // Information lines between the command and its final result. A stored message's header
    // (+CMGR:, +CMGL:) is always followed by one element, the message's whole text, its line
    // breaks kept as CR LF.
    QList<QByteArray> lines;
    // The text after the prompt was handed to the port: the modem may have it, whatever the
    // result says.
    bool textWritten = false;

    bool ok() const { return kind == Kind::Ok; }
    // The modem answered and said no.
    bool refused() const {
        return kind == Kind::Error || kind == Kind::CmsError || kind == Kind::CmeError;
    }
};
