#pragma once

#include "accounting/AccountingSession.h"
#include "base/Configuration.h"

// A connection of the calling thread's own to the accounting database the configuration
// describes, under a name no other connection has, removed when the object goes. For work off the
// interface thread: a Qt SQL connection belongs to the thread that made it. The constructor raises
// when the open fails.
class OwnConnection {
public:
    explicit OwnConnection(const Configuration& config);
    ~OwnConnection();
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    const AccountingSession& session() const { return session_; }

private:
    AccountingSession session_;
};
