/*
 * Builds on HeadlessOffice: prepare() picks the books from the login and adds two KeyPerson rows,
 * and startGateway() also waits for the gateway's first listing of the modem. The other methods
 * turn the store's Receive and Send tables and the simulator's sent log into pipe-joined lines for
 * comparison.
 */
#include "support/ReceivingOffice.h"

#include "base/Sql.h"
#include "support/StoreRows.h"

#include <QTest>

bool ReceivingOffice::prepare(const QString& login, const QString& office) {
    // Only the login "SMS" selects the school's books; any other login gets the cooperative's.
    const bool school = login == QStringLiteral("SMS");
    const bool prepared =
        HeadlessOffice::prepare(login, office, school ? Books::School : Books::Cooperative);
    // The key persons are inserted whether or not the base preparation succeeded; its result is
    // returned afterwards.
    RunStatement(store.db(),
                 QStringLiteral("insert into KeyPerson (SN, [Name], Post, Mobile, Used) "
                                "values (1, 'Shyam', 'Manager', '9841000010', 1), "
                                "(2, 'Laxmi', 'Accountant', '9841000011', 0)"));
    return prepared;
}

bool ReceivingOffice::startGateway() {
    return HeadlessOffice::startGateway() && ready();
}

bool ReceivingOffice::ready() {
    // Polls until the simulator's transcript shows an AT+CMGL command and the modem's storage is
    // empty, for at most WaitMs (8 s).
    return QTest::qWaitFor(
        [this] { return sim.transcript().contains(QStringLiteral("AT+CMGL")) && modemEmpty(); },
        WaitMs);
}

QStringList ReceivingOffice::inbox() const {
    return RowTexts(store.db(), QStringLiteral("select Mobile,Msg,[Date],[Time],[Name],SendID "
                                               "from Receive order by SN"));
}

QStringList ReceivingOffice::replies() const {
    return RowTexts(store.db(),
                    QStringLiteral("select Mobile,Msg,[Name],ReceiveID from Send order by SN"));
}

QStringList ReceivingOffice::sent() const {
    QStringList out;
    for (const GsmSim::Sent& message : sim.sentLog())
        out.append(message.number + u'|' + message.text);
    return out;
}

int ReceivingOffice::inject(const QString& sender, const QString& text, QStringList options) {
    // filter() matches any option that contains "at=", so the default stamp is added only when no
    // option sets one.
    if (options.filter(QStringLiteral("at=")).isEmpty())
        options << QStringLiteral("at=12/03/15,10:20:30+23");
    return sim.inject(sender, text, options);
}
