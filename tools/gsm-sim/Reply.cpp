/*
 * Turns a reply into the bytes a verbose-mode modem sends: the information lines framed by CR LF,
 * then the final result on its own CR LF framed line, or the bare prompt.
 */
#include "Reply.h"

QByteArray Reply::toBytes() const {
    QByteArray out;
    if (!lines.isEmpty()) {
        out = "\r\n" + lines.join("\r\n") + "\r\n";
    }
    switch (final) {
    case Final::Ok:
        return out + "\r\nOK\r\n";
    case Final::Error:
        return out + "\r\nERROR\r\n";
    case Final::CmsError:
        return out + "\r\n+CMS ERROR: " + QByteArray::number(code) + "\r\n";
    case Final::CmeError:
        // The reason text, when set, replaces the number; with no reason, code 10 gives "+CME
        // ERROR: 10".
        return out + "\r\n+CME ERROR: " + (reason.isEmpty() ? QByteArray::number(code) : reason) +
               "\r\n";
    case Final::Prompt:
        return out + "\r\n> ";
    case Final::SilentPrompt:
        return out;
    }
    return out;
}
