#pragma once

#include "base/Configuration.h"

#include <QStringList>

// The databases on the server that the configuration names (server, user and password of its
// engine), in the order the server gives them: on SQL Server those whose names begin "ZekData",
// on PostgreSQL every one that takes connections. Opens a connection of the calling thread's own
// to the server's own database (master, postgres); raises when that fails. Other engines have no
// list.
QStringList ListDatabases(const Configuration& server);
