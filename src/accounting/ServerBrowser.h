#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>

// Where the question for SQL Server instances goes: the SQL Server Browser service listens on UDP
// port 1434 of every server host. In real use the question is broadcast on the local network;
// tests send it to one host of their own.
struct BrowserQuery {
    QHostAddress target = QHostAddress(QHostAddress::Broadcast);
    quint16 port = 1434;
    int waitMs = 1500; // answers are collected this long
};

// The servers and instances that answer, as a connection names them: "HOST" for a default
// instance, "HOST\INSTANCE" for a named one; each once, in the order they answered. Empty when
// nobody answers. Waits, so it runs off the interface thread. Raises when the question cannot be
// sent.
QStringList DiscoverSqlServers(const BrowserQuery& query);

// The instances one answer names; none when the bytes are not such an answer (SVR_RESP: 0x05, the
// length of the text as two bytes, low first, then "ServerName;H;InstanceName;I;...;;" records).
QStringList ParseBrowserAnswer(const QByteArray& datagram);
