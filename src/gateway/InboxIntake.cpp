#include "gateway/InboxIntake.h"

#include "store/Inbox.h"

namespace {

// The same message at the same place: a new one never repeats sender, time stamp and text there.
QString Identity(const ReceivedMessage& message) {
    return QStringList{QString::number(message.index), message.sender, message.date, message.time,
                       message.body}
        .join(u'\n');
}

} // namespace

void InboxIntake::take(const ReceivedMessage& message) {
    if (undeleted_.contains(Identity(message)))
        return;
    const InboxMessage kept{InboxSender(message.sender), message.date, message.time, message.body};
    const qint32 sn = StoreReceived(ctx_.store(), kept);
    replies_.request(kept, sn);
}

void InboxIntake::removed(const QList<TakenMessage>& taken) {
    for (const TakenMessage& message : taken) {
        if (message.deleted)
            undeleted_.remove(Identity(message.message));
        else
            undeleted_.insert(Identity(message.message));
    }
}
