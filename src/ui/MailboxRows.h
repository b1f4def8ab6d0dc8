#pragma once

#include "store/Mailboxes.h"

#include <QStringList>

// The list columns of a mailbox: SN, Mobile No, Message, Date, Time, and Status for drafts.
QStringList MailboxCaptions(Mailbox box);
