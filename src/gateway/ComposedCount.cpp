/*
 * Counts the modem messages a composed text will take and formats that count for the composer.
 */
#include "gateway/ComposedCount.h"

#include "base/Pieces.h"
#include "store/Outbox.h"
#include "store/SendQueue.h"

MessageCount ComposedMessageCount(const QString& text, const QString& signature) {
    MessageCount total;
    // Each queued piece is signed before it is counted, so the signature adds to every piece.
    for (const QString& piece : QueuedPieces(CutIntoPieces(text, ComposedPieceSize))) {
        const MessageCount count = CountMessages(SignedText(piece, signature));
        total.messages += count.messages;
        // A single UCS2 piece marks the whole total as UCS2.
        if (count.coding == MessageCoding::Ucs2)
            total.coding = MessageCoding::Ucs2;
    }
    return total;
}

QString MessageCountText(const MessageCount& count) {
    QString text = count.messages == 1 ? QStringLiteral("1 message")
                                       : QStringLiteral("%1 messages").arg(count.messages);
    if (count.coding == MessageCoding::Ucs2)
        text += QStringLiteral(" (UCS2)");
    return text;
}
