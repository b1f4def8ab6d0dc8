/*
 * Reloads the settings, then routes a command to the cooperative builders under the ZEK login, or
 * otherwise to SchoolReply, which itself refuses any login other than SMS.
 */
#include "autoreply/FunctAutoReply.h"

#include "autoreply/CooperativeReply.h"
#include "autoreply/SchoolReply.h"

QString FunctAutoReply(const ReplyContext& ctx, const QString& command, double number,
                       const QString& mobile) {
    if (!ReloadSettings(ctx))
        return {};
    return IsZek(ctx.config) ? CooperativeReply(ctx, command, number, mobile)
                             : SchoolReply(ctx, command, number);
}
