#pragma once

#include "modem/ModemText.h"

#include <QString>

// How many messages a composed text takes on the modem, and in which coding: each piece the queue
// makes of it, signed as the gateway sends it, cut as the sender cuts it.
MessageCount ComposedMessageCount(const QString& text, const QString& signature);

// "1 message", "3 messages (UCS2)": what the composer shows beside the text.
QString MessageCountText(const MessageCount& count);
