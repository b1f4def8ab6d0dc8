#pragma once

#include "base/AppError.h"
#include "base/Worker.h"
#include "gateway/AppContext.h"
#include "store/Inbox.h"

#include <QObject>
#include <QString>
#include <chrono>

// A reply that has not come back after this long is given up, and the worker starts afresh for
// the next one: a login (5 s at most) and a few statements (15 s each at most) end well before.
inline constexpr std::chrono::milliseconds ReplyTimeLimit{30000};

// Builds the answers to received messages off the interface thread and queues each in Send when
// it comes back. One request at a time, in the order the messages were stored, each read afresh
// from the settings and the books as if it were built at once: the same rows and texts, in the
// same order. The worker has its own store connection (for the settings and the key persons) and
// its own accounting connection, which it keeps between replies.
class AutoReplies : public QObject {
    Q_OBJECT
public:
    explicit AutoReplies(AppContext& ctx, QObject* parent = nullptr);

    // Asks for the answer to the message stored in Receive under receiveSn.
    void request(const InboxMessage& message, qint32 receiveSn);
    // No answer being built or waiting to be.
    bool idle() const { return worker_.idle(); }
    void setTimeLimit(std::chrono::milliseconds limit) { worker_.setTimeLimit(limit); }

signals:
    // No answer could be built (the books unreachable or too slow, a Null in them) or queued:
    // the message stays in the inbox unanswered.
    void failed(const QString& sender, qint32 receiveSn, const AppError& error);
    // The last answer asked for has been queued or has failed: none is being built.
    void settled();

private:
    void announceIfSettled();

    AppContext& ctx_;
    Worker worker_;
};
