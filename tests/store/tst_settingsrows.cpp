/*
 * Tests the store's settings rows: the connection settings row, the modem port row with its
 * protected SIM PIN, and the key person list, each written and read back through a TestStore. A
 * save is expected to replace a single row, to keep secrets out of the clear, and to leave the old
 * row in place when its insert fails. RefuseInserts provokes that failure with a trigger, and
 * Cooperative is the settings row the tests save and compare field by field.
 */
#include "base/AppError.h"
#include "base/Sql.h"
#include "store/ConfigurationReader.h"
#include "store/KeyPersons.h"
#include "store/SecretBox.h"
#include "store/SettingsRows.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"

#include <QtTest>

namespace {

// Makes every insert into the table fail, as a full disk or a locked file would.
void RefuseInserts(const QSqlDatabase& store, const QString& table) {
    // The trigger aborts each insert with the text "disk full", which the failing save is expected
    // to carry in its error.
    RunStatement(store, QStringLiteral("create trigger refuse before insert on ") + table +
                            QStringLiteral(" begin select raise(abort, 'disk full'); end"));
}

// Fields follow SettingsRow's member order; the password holds a single quote, so the save and
// read must pass quotes through as typed.
const SettingsRow Cooperative{QStringLiteral("Zek"),
                              QStringLiteral("srv\\SQLEXPRESS"),
                              QStringLiteral("ZekData01"),
                              QStringLiteral("sa"),
                              QStringLiteral("pw'1"),
                              QStringLiteral("Head Office"),
                              0,
                              QStringLiteral("SQL Server")};

} // namespace

class TestSettingsRows : public QObject {
    Q_OBJECT
private slots:
    void savedRowReadsBack();
    void passwordIsStoredProtected();
    void nullsReadAsTheWindowShowsThem();
    void failedSaveKeepsTheOldRow();
    void portSettingReplacesTheRow();
    void simPinIsStoredProtected();
    void failedPortSaveKeepsTheOldRow();
    void keyPersons();
    void keyPersonMobileMatchesAsText();
};

void TestSettingsRows::savedRowReadsBack() {
    TestStore store;
    SaveSettings(store.db(), store.dataDir(), Cooperative);
    // Saved twice, yet the table holds one row, so a save replaces rather than adds.
    SaveSettings(store.db(), store.dataDir(), Cooperative);
    QCOMPARE(RowTexts(store.db(), QStringLiteral("select count(*) from Settings")),
             QStringList{"1"});
    const std::optional<SettingsRow> row = ReadSettingsRow(store.db(), store.dataDir());
    QVERIFY(row);
    QCOMPARE(row->login, Cooperative.login);
    QCOMPARE(row->server, Cooperative.server);
    QCOMPARE(row->database, Cooperative.database);
    QCOMPARE(row->userName, Cooperative.userName);
    QCOMPARE(row->password, Cooperative.password);
    QCOMPARE(row->office, Cooperative.office);
    QCOMPARE(row->engine, Cooperative.engine);
    // The gateway reads the same row.
    QVERIFY(ReadSettings(store.db(), store.dataDir(), store.config()));
    QCOMPARE(store.config().StrPassword, Cooperative.password);
    QCOMPARE(store.config().StrServer, Cooperative.server);
}

void TestSettingsRows::passwordIsStoredProtected() {
    TestStore store;
    SaveSettings(store.db(), store.dataDir(), Cooperative);
    const QStringList stored =
        RowTexts(store.db(), QStringLiteral("select Password from Settings"));
    QCOMPARE(stored.size(), 1);
    // The stored text must not hold even the password's first two letters.
    QVERIFY2(!stored[0].contains(QStringLiteral("pw")), qPrintable(stored[0]));
    SettingsRow others = Cooperative;
    // A password of one space is expected to be stored as it is, not protected.
    others.password = QStringLiteral(" ");
    SaveSettings(store.db(), store.dataDir(), others);
    QCOMPARE(RowTexts(store.db(), QStringLiteral("select Password from Settings")),
             QStringList{" "});
}

void TestSettingsRows::nullsReadAsTheWindowShowsThem() {
    TestStore store;
    // An empty table gives no row at all.
    QVERIFY(!ReadSettingsRow(store.db(), store.dataDir()));
    // A row whose columns are all null.
    RunStatement(store.db(), QStringLiteral("insert into Settings (Login) values (null)"));
    const std::optional<SettingsRow> row = ReadSettingsRow(store.db(), store.dataDir());
    QVERIFY(row);
    QCOMPARE(row->login, QString());
    // A null office reads as "...", a null login as empty text and a null exam as 0.
    QCOMPARE(row->office, QStringLiteral("..."));
    QCOMPARE(row->exam, 0);
}

void TestSettingsRows::failedSaveKeepsTheOldRow() {
    TestStore store;
    SaveSettings(store.db(), store.dataDir(), Cooperative);
    // The trigger is added after a good save, so only the second save fails.
    RefuseInserts(store.db(), QStringLiteral("Settings"));
    SettingsRow other = Cooperative;
    other.office = QStringLiteral("Branch");
    try {
        SaveSettings(store.db(), store.dataDir(), other);
        QFAIL("the save did not fail");
    } catch (const AppError& error) {
        QVERIFY2(error.text().contains(QStringLiteral("disk full")), qPrintable(error.text()));
    }
    // The old row survives, so the failed save must not leave the table empty.
    QCOMPARE(RowTexts(store.db(), QStringLiteral("select Office from Settings")),
             QStringList{"Head Office"});
}

void TestSettingsRows::portSettingReplacesTheRow() {
    TestStore store;
    // setPort fills an earlier row whose every field the save must replace.
    store.setPort(3, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("old.exe"));
    // Fields are port, device, application, port name and PIN, the last left empty here.
    SavePortSetting(store.db(), {25,
                                 QStringLiteral("GSM"),
                                 QStringLiteral("/opt/modem/manager"),
                                 QStringLiteral("/dev/pts/7"),
                                 {}});
    // RowTexts joins a row's columns with '|'.
    QCOMPARE(RowTexts(store.db(), QStringLiteral("select Port,Device,App,PortName from "
                                                 "PortSetting")),
             QStringList{"25|GSM|/opt/modem/manager|/dev/pts/7"});
    // ReadPortSetting returns the port and puts the port name into the config.
    QCOMPARE(ReadPortSetting(store.db(), store.config()), 25);
    QCOMPARE(store.config().StrPortName, QStringLiteral("/dev/pts/7"));
}

// The SIM's PIN is kept protected with the data folder's key: never in the clear in the row.
void TestSettingsRows::simPinIsStoredProtected() {
    TestStore store;
    // With no port row, the PIN reads as empty text.
    QCOMPARE(ReadSimPin(store.db(), store.context().dataDir), QString());
    // The caller protects the PIN; SavePortSetting stores the text it is given.
    const QString stored = ProtectSecret(QStringLiteral("4321"), store.context().dataDir);
    SavePortSetting(store.db(), {1, QStringLiteral("GSM"), {}, {}, stored});
    const QStringList row = RowTexts(store.db(), QStringLiteral("select Pin from PortSetting"));
    QCOMPARE(row.size(), 1);
    QVERIFY(IsProtectedSecret(row.first()));
    QVERIFY(!row.first().contains(QStringLiteral("4321")));
    // StoredSimPin returns the stored, protected form, while ReadSimPin unprotects it.
    QCOMPARE(StoredSimPin(store.db()), stored);
    QCOMPARE(ReadSimPin(store.db(), store.context().dataDir), QStringLiteral("4321"));
}

void TestSettingsRows::failedPortSaveKeepsTheOldRow() {
    TestStore store;
    store.setPort(3);
    RefuseInserts(store.db(), QStringLiteral("PortSetting"));
    // The refused insert must throw AppError and leave the port 3 row in place.
    QVERIFY_THROWS_EXCEPTION(AppError,
                             SavePortSetting(store.db(), {4, QStringLiteral("GSM"), {}, {}, {}}));
    QCOMPARE(RowTexts(store.db(), QStringLiteral("select Port from PortSetting")),
             QStringList{"3"});
}

void TestSettingsRows::keyPersons() {
    TestStore store;
    QVERIFY(ReadKeyPersons(store.db()).isEmpty());
    // AddKeyPerson returns the serial it gave: 1 on an empty table, then 2; the 0 passed first is
    // not used as the serial.
    QCOMPARE(AddKeyPerson(store.db(), {0, "Shyam", "Manager", "9841000010", true}), 1);
    QCOMPARE(AddKeyPerson(store.db(), {0, "Laxmi", "Accountant", "9841000011", false}), 2);
    // Rewrites every field of the row with serial 2.
    UpdateKeyPerson(store.db(), {2, "Laxmi T", "Cashier", "9841000012", true});
    DeleteKeyPerson(store.db(), 1);
    const QList<KeyPersonRow> people = ReadKeyPersons(store.db());
    QCOMPARE(people.size(), 1);
    QCOMPARE(people[0].name, QStringLiteral("Laxmi T"));
    QCOMPARE(people[0].post, QStringLiteral("Cashier"));
    QCOMPARE(people[0].mobile, QStringLiteral("9841000012"));
    QVERIFY(people[0].used);
    // The deleted serial 1 reads as no row.
    QVERIFY(!ReadKeyPerson(store.db(), 1));
    // After the highest row goes, its serial is given again.
    DeleteKeyPerson(store.db(), 2);
    // With both rows gone the table is empty, so the serial starts again at 1.
    QCOMPARE(AddKeyPerson(store.db(), {0, "Hari", "Clerk", "9841000013", false}), 1);
}

// The column is text: the number goes in as its ten digits, which the sender check compares.
void TestSettingsRows::keyPersonMobileMatchesAsText() {
    TestStore store;
    AddKeyPerson(store.db(), {0, "Shyam", "Manager", "9841000010", true});
    // typeof shows the number is stored as text, not as a number.
    QCOMPARE(RowTexts(store.db(), QStringLiteral("select typeof(Mobile), Mobile from KeyPerson")),
             QStringList{"text|9841000010"});
    QVERIFY(IsKeyPerson(store.db(), QStringLiteral("9841000010")));
    // A number differing only in its last digit must not match.
    QVERIFY(!IsKeyPerson(store.db(), QStringLiteral("9841000011")));
}

QTEST_GUILESS_MAIN(TestSettingsRows)
#include "tst_settingsrows.moc"
