#include "gateway/InboxIntake.h"

#include "autoreply/ReplyDispatch.h"
#include "base/AppError.h"
#include "base/Sql.h"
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
    const qint32 sn = StoreReceived(StoreDb(), message);
    try {
        QueueReply(StoreDb(), message, sn, ChooseReply(message.body, InboxSender(message.sender)));
    } catch (const AppError&) {
        // The request stays in the inbox unanswered; the message itself is kept all the same.
    }
}

void InboxIntake::removed(const QList<TakenMessage>& taken) {
    for (const TakenMessage& message : taken) {
        if (message.deleted)
            undeleted_.remove(Identity(message.message));
        else
            undeleted_.insert(Identity(message.message));
    }
}
