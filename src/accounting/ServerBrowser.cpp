/*
 * Finds SQL Server instances through the Browser service's UDP exchange. DiscoverSqlServers sends
 * a one-byte question to one host or the broadcast address, then waits until its deadline. Collect
 * drains each arriving datagram, and ParseBrowserAnswer turns its text into connection names.
 * Names are kept once each, compared without case, in the order of arrival.
 */
#include "accounting/ServerBrowser.h"

#include "base/AppError.h"

#include <QDeadlineTimer>
#include <QUdpSocket>

namespace {

// The Browser's message types: a question to every host (CLNT_BCAST_EX), to one host
// (CLNT_UCAST_EX), and the answer (SVR_RESP).
constexpr char AskEveryHost = 0x02;
constexpr char AskOneHost = 0x03;
constexpr char Answer = 0x05;
constexpr int HeaderSize = 3;
const QString DefaultInstance = QStringLiteral("MSSQLSERVER");

// A default instance is named by the host alone. For example, ("HOST", "MSSQLSERVER") gives
// "HOST", while ("HOST", "SQLEXPRESS") gives "HOST\SQLEXPRESS".
QString NameOf(const QString& server, const QString& instance) {
    if (instance.isEmpty() || instance.compare(DefaultInstance, Qt::CaseInsensitive) == 0)
        return server;
    return server + u'\\' + instance;
}

[[noreturn]] void Fail(const QUdpSocket& socket) {
    throw AppError(ErrorNumber::Database,
                   QStringLiteral("SQL Server discovery: ") + socket.errorString());
}

// Each buffer is sized to the pending datagram so the whole answer is read. Names repeated across
// answers or records are dropped without regard to case.
void Collect(QUdpSocket& socket, QStringList& names) {
    while (socket.hasPendingDatagrams()) {
        QByteArray datagram(static_cast<qsizetype>(socket.pendingDatagramSize()), '\0');
        socket.readDatagram(datagram.data(), datagram.size());
        for (const QString& name : ParseBrowserAnswer(datagram))
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
    }
}

} // namespace

QStringList ParseBrowserAnswer(const QByteArray& datagram) {
    if (datagram.size() < HeaderSize || datagram.at(0) != Answer)
        return {};
    // The length is little-endian: bytes 0x2A then 0x01 give 42 + 256 = 298. mid() stops at the
    // end of the data if the length claims more.
    const auto low = static_cast<unsigned char>(datagram.at(1));
    const auto high = static_cast<unsigned char>(datagram.at(2));
    const qsizetype length = low | (high << 8);
    const QStringList words = QString::fromUtf8(datagram.mid(HeaderSize, length)).split(u';');
    // Key and value pairs; an empty key ends a server's record.
    QStringList names;
    QString server;
    QString instance;
    // Words are taken as key/value pairs, but a record separator ";;" yields one lone empty word.
    // For "ServerName;A;InstanceName;B;;ServerName;C", i visits 0 and 2, then finds the empty word
    // at 4 and emits "A\B". It steps back to 3 so that the loop's increment lands on 5 and reads
    // C.
    for (qsizetype i = 0; i < words.size(); i += 2) {
        const QString& key = words.at(i);
        if (key.isEmpty()) {
            if (!server.isEmpty())
                names.append(NameOf(server, instance));
            server.clear();
            instance.clear();
            i -= 1; // the next word begins the next record
            continue;
        }
        // A key in the last word has no value and is treated as empty.
        const QString value = i + 1 < words.size() ? words.at(i + 1) : QString();
        if (key.compare(QLatin1String("ServerName"), Qt::CaseInsensitive) == 0)
            server = value;
        else if (key.compare(QLatin1String("InstanceName"), Qt::CaseInsensitive) == 0)
            instance = value;
    }
    if (!server.isEmpty()) // a last record without its closing ";;"
        names.append(NameOf(server, instance));
    return names;
}

QStringList DiscoverSqlServers(const BrowserQuery& query) {
    // Sending to the broadcast address selects the every-host message type. Any other target gets
    // the one-host type. The socket binds an ephemeral IPv4 port so the answers have somewhere to
    // return.
    const bool everyHost = query.target == QHostAddress(QHostAddress::Broadcast);
    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        Fail(socket);
    const QByteArray question(1, everyHost ? AskEveryHost : AskOneHost);
    if (socket.writeDatagram(question, query.target, query.port) != question.size())
        Fail(socket);
    QStringList names;
    const QDeadlineTimer deadline(query.waitMs);
    while (!deadline.hasExpired()) {
        // Nobody listening on one host shows as an error at once: nothing more will come.
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        Collect(socket, names);
        // A single host sends one answer, so the wait ends as soon as it has produced a name
        // instead of running out the deadline.
        if (!everyHost && !names.isEmpty())
            break; // one host answers once
    }
    return names;
}
