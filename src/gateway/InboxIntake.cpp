#include "gateway/InboxIntake.h"

#include "store/Inbox.h"
#include "store/StoreSchema.h"

qint32 InboxIntake::take(const ReceivedMessage& message) {
    const InboxMessage kept{InboxSender(message.sender), message.date, message.time, message.body};
    if (IsStoredAlready(ctx_.store(), kept))
        return 0;
    qint32 sn = 0;
    try {
        sn = StoreReceived(ctx_.store(), kept);
    } catch (const AppError& error) {
        // The message stays in the modem until the store takes it; the status line says why.
        throw StoreFault(QStringLiteral("written"), StorePath(ctx_.dataDir), error.description(),
                         ErrorNumber::StoreNotWritable);
    }
    replies_.request(kept, sn);
    return sn;
}
