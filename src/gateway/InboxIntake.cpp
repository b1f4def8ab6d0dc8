#include "gateway/InboxIntake.h"

#include "store/Inbox.h"

void InboxIntake::take(const ReceivedMessage& message) {
    const InboxMessage kept{InboxSender(message.sender), message.date, message.time, message.body};
    if (IsStoredAlready(ctx_.store(), kept))
        return;
    const qint32 sn = StoreReceived(ctx_.store(), kept);
    replies_.request(kept, sn);
}
