#include "gateway/AutoReplies.h"

#include "autoreply/ReplyDispatch.h"
#include "base/Sql.h"
#include "base/WorkerCalls.h"
#include "store/SendQueue.h"
#include "store/StoreSchema.h"

namespace {

// What one reply is built from, copied for the worker thread.
struct ReplyRequest {
    QString storeConnection;
    QString accountingConnection;
    QString dataDir;
    Configuration config; // as the interface has it; the settings are read afresh into it
    QString body;
    QString sender;
};

// On the worker thread, with its own connections.
QString BuildReply(JobControl& job, ReplyRequest request) {
    const QString store = job.connection(request.storeConnection);
    if (!NamedConnection(store).isOpen())
        OpenStore(request.dataDir, store, WorkerStoreWait);
    const ReplyContext replies{store, request.dataDir, request.config,
                               job.connection(request.accountingConnection)};
    return ChooseReply(replies, request.body, request.sender);
}

} // namespace

AutoReplies::AutoReplies(AppContext& ctx, QObject* parent)
    : QObject(parent), ctx_(ctx), worker_(QStringLiteral("replies")) {
    worker_.setTimeLimit(ReplyTimeLimit);
}

void AutoReplies::request(const InboxMessage& message, qint32 receiveSn) {
    // Every reply reads the settings, and the office's configuration follows them at once, as it
    // always has; a failing read is the reply's to report.
    try {
        ctx_.readSettings();
    } catch (const AppError&) {
    }
    ReplyRequest request{ctx_.storeConnection, ctx_.accountingConnection,
                         ctx_.dataDir,         ctx_.config,
                         message.body,         message.sender};
    CallOnWorker<QString>(
        worker_, [request](JobControl& job) { return BuildReply(job, request); },
        [this, message, receiveSn](const QString& reply) {
            try {
                QueueReply(ctx_.store(), message, receiveSn, reply);
            } catch (const AppError& error) {
                emit failed(message.sender, receiveSn, error);
            }
            announceIfSettled();
        },
        [this, message, receiveSn](const JobEnd& end) {
            if (end.error)
                emit failed(message.sender, receiveSn, *end.error);
            announceIfSettled();
        });
}

void AutoReplies::announceIfSettled() {
    if (worker_.idle())
        emit settled();
}
