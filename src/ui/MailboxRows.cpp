/*
 * Builds the column captions of a mailbox list; only drafts get the extra Status column.
 */
#include "ui/MailboxRows.h"

QStringList MailboxCaptions(Mailbox box) {
    QStringList captions{QStringLiteral("SN"), QStringLiteral("Mobile No"),
                         QStringLiteral("Message"), QStringLiteral("Date"), QStringLiteral("Time")};
    if (box == Mailbox::Drafts)
        captions.append(QStringLiteral("Status"));
    return captions;
}
