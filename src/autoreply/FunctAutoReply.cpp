#include "autoreply/FunctAutoReply.h"

#include "autoreply/CooperativeReply.h"
#include "autoreply/SchoolReply.h"
#include "gateway/AppState.h"
#include "store/ConfigurationReader.h"

QString FunctAutoReply(const QString& command, double number, const QString& mobile) {
    if (!ReadSettings())
        return {};
    const Configuration& config = App().config;
    return IsZek(config) ? CooperativeReply(config, command, number, mobile)
                         : SchoolReply(config, command, number);
}
