#pragma once

#include "gateway/AppContext.h"
#include "gateway/AutoReplies.h"
#include "modem/ReceiveExchange.h"
#include "modem/ReceivedMessage.h"

#include <QList>
#include <QSet>
#include <QString>

// Takes the messages read from the modem into the inbox of the context's store, each once.
class InboxIntake {
public:
    InboxIntake(AppContext& ctx, AutoReplies& replies) : ctx_(ctx), replies_(replies) {}

    // Stores the message in Receive and asks for the reply it may call for; the reply is built
    // off this thread and queued when it comes back, so the message is kept (and deleted from the
    // modem) without waiting for the books. A reply that cannot be built (accounting database
    // unreachable, a Null in the books) leaves the stored message unanswered. A message already
    // stored whose deletion the modem did not confirm is not stored again. Raises AppError when
    // the message cannot be stored.
    void take(const ReceivedMessage& message);

    // What the modem did with the messages taken: those it did not delete are remembered, so that
    // reading them again only deletes them.
    void removed(const QList<TakenMessage>& taken);

private:
    AppContext& ctx_;
    AutoReplies& replies_;
    QSet<QString> undeleted_;
};
