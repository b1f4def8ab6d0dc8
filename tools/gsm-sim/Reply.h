#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// The answer to a command line: information lines, then a final result or the prompt for text.
struct Reply {
    enum class Final {
        Ok,
        Error,
        CmsError,     // "+CMS ERROR: <code>"
        CmeError,     // "+CME ERROR: <code>", or its verbose text
        Prompt,       // "> ": the message text follows
        SilentPrompt, // the text follows, but the prompt is withheld (an injected fault)
    };

    QList<QByteArray> lines; // each may hold line breaks of its own (a message body)
    Final final = Final::Ok;
    int code = 0;
    QString destination; // of a prompt: the number the text goes to
    QByteArray reason;   // of a verbose +CME ERROR: its text instead of the number

    static Reply ok(QList<QByteArray> lines = {}) {
        return {std::move(lines), Final::Ok, 0, {}, {}};
    }
    static Reply error() { return {{}, Final::Error, 0, {}, {}}; }
    static Reply cms(int code) { return {{}, Final::CmsError, code, {}, {}}; }
    static Reply cme(int code, QByteArray reason = {}) {
        return {{}, Final::CmeError, code, {}, std::move(reason)};
    }
    static Reply prompt(const QString& number, bool silent) {
        return {{}, silent ? Final::SilentPrompt : Final::Prompt, 0, number, {}};
    }

    bool isPrompt() const { return final == Final::Prompt || final == Final::SilentPrompt; }
    // The bytes on the line, framed by CR LF as a modem in verbose mode frames them.
    QByteArray toBytes() const;
};

// +CMS ERROR codes used here (3GPP TS 27.005 3.2.5).
namespace CmsCode {
inline constexpr int OperationNotAllowed = 302;
inline constexpr int OperationNotSupported = 303;
inline constexpr int InvalidTextParameter = 305;
inline constexpr int InvalidMemoryIndex = 321;
inline constexpr int NoNetworkService = 331;
} // namespace CmsCode

// +CME ERROR codes used here (3GPP TS 27.007 9.2.1).
namespace CmeCode {
inline constexpr int OperationNotAllowed = 3;
inline constexpr int SimNotInserted = 10;
inline constexpr int SimPinRequired = 11;
inline constexpr int SimPukRequired = 12;
inline constexpr int IncorrectPassword = 16;
} // namespace CmeCode
