#pragma once

#include "gateway/AppContext.h"
#include "gateway/AutoReplies.h"
#include "modem/ReceivedMessage.h"

// Takes the messages read from the modem into the inbox of the context's store, each once.
class InboxIntake {
public:
    InboxIntake(AppContext& ctx, AutoReplies& replies) : ctx_(ctx), replies_(replies) {}

    // Stores the message in Receive and asks for the reply it may call for; the reply is built
    // off this thread and queued when it comes back, so the message is kept (and deleted from the
    // modem) without waiting for the books. A reply that cannot be built (accounting database
    // unreachable, a Null in the books) leaves the stored message unanswered. A message the inbox
    // holds already (read again because its deletion failed or the program stopped before it) is
    // neither stored nor answered again, so the modem only deletes it. Raises AppError when the
    // message cannot be stored. Gives the message's serial in Receive, 0 when it was there already.
    qint32 take(const ReceivedMessage& message);

private:
    AppContext& ctx_;
    AutoReplies& replies_;
};
