#pragma once

#include "gateway/AppContext.h"

// Settings of this installation that are not the office's configuration, kept in telvora.ini in
// the context's data folder: [Help] SupportNumber, the supplier's number that Help shows;
// [Modem] ListStorageSeconds, how often the modem's storage is listed while idle (60).
void ReadLocalSettings(AppContext& ctx);
