/*
 * Drives the database-setting window through its visible controls against a throwaway store and
 * fake dialogs that log each message box and hand out chosen file names. A server-browser query is
 * pointed at a local port nobody answers. Each test builds a Rig and opens the window, whose load
 * runs in background jobs, then waits until no job runs before acting. Tests pick a login type
 * with the option buttons, choose an engine, fill boxes and press buttons. They then check the
 * dialog log, the Settings table, the store's configuration and the books a connect alters. The
 * PostgreSQL server and the engine list come from AccountingFixtures, made once in initTestCase.
 */
#include "FakeDialogs.h"
#include "KeyTyping.h"
#include "TabOrder.h"
#include "WindowRig.h"
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "store/ConfigurationReader.h"
#include "store/SettingsRows.h"
#include "support/AccountingFixtures.h"
#include "support/BrowserResponder.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"
#include "ui/SetDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Books = AccountingFixtures::Books;

namespace {

// Milliseconds settle keeps retrying before it fails the test with the job count still above 0.
constexpr int JobMs = 8000;
// The exact log entry, kind prefix included, that a successful connect must leave.
const QString Succeeded = QStringLiteral("info: Connection Succedded !");

// Members are built in declaration order, so store and dialogs exist when open builds the window
// from them. They are destroyed in reverse, so the window goes first, before the store and browser
// it uses.
struct Rig {
    TestStore store;
    FakeDialogs dialogs;
    // Nobody answers there: the window asks no other host.
    BrowserQuery browser{QHostAddress(QHostAddress::LocalHost), BrowserResponder::silentPort(),
                         300};
    // The window is held by pointer so it is built only in open, after a test has had the chance
    // to store a settings row for load to find.
    std::unique_ptr<SetDatabase> window;

    // Opens the window and waits for its opening to be over.
    void open() {
        window = std::make_unique<SetDatabase>(store.context(), browser);
        // The window is shown and made active before load, so later isVisible checks reflect what
        // the operator would see.
        QVERIFY(ShowActive(window.get()));
        window->load();
        settle();
    }
    // Waits for the jobs in the background.
    void settle() const { QTRY_COMPARE_WITH_TIMEOUT(window->jobsRunning(), 0, JobMs); }

    template <typename Control> Control* find(const char* name) const {
        return FindControl<Control>(window.get(), name);
    }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    bool enabled(const char* name) const { return button(name)->isEnabled(); }
    void click(const char* name) {
        QPushButton* target = button(name);
        // The name is the failure message. Without this check a click on a disabled button would
        // do nothing and the test would go on as if it had worked.
        QVERIFY2(target->isEnabled() && target->isVisible(), name);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    void choose(const char* option) {
        // The click lands near the button's top-left corner rather than at its centre.
        QTest::mouseClick(find<QRadioButton>(option), Qt::LeftButton, {}, QPoint(5, 5));
    }
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice. The
    // test emits it itself so the window's handler runs as it would for an operator.
    void engine(const QString& name) {
        auto* engines = find<QComboBox>("TxtEngine");
        const int index = engines->findText(name);
        // Fails with the engine's name if the list does not offer it.
        QVERIFY2(index >= 0, qPrintable(name));
        engines->setCurrentIndex(index);
        emit engines->activated(index);
    }
    // Some boxes, such as TxtServer and TxtDatabase, are editable combo boxes. set and text try a
    // combo box of that name first and fall back to a line edit.
    void set(const char* box, const QString& text) {
        if (auto* list = window->findChild<QComboBox*>(QString::fromLatin1(box)))
            list->setEditText(text);
        else
            find<QLineEdit>(box)->setText(text);
    }
    QString text(const char* box) const {
        if (auto* list = window->findChild<QComboBox*>(QString::fromLatin1(box)))
            return list->currentText();
        return find<QLineEdit>(box)->text();
    }
    bool shown(const char* frame) const { return find<QGroupBox>(frame)->isVisible(); }
    // One string per Settings row with the columns joined by '|'. The expected rows show a NULL as
    // "null" and an empty text as nothing between the bars.
    QStringList settings() const {
        return RowTexts(store.db(), "select Login,Server,Database,UserName,Office,Exam,Engine "
                                    "from Settings");
    }
    // Gives the password as ReadSettingsRow returns it from the store and data folder. A missing
    // row yields "no row", so it cannot pass for a blank password.
    QString storedPassword() const {
        const std::optional<SettingsRow> row = ReadSettingsRow(store.db(), store.dataDir());
        return row ? row->password : QStringLiteral("no row");
    }
    // A cooperative's or school's books in a SQLite file of the data folder.
    QString booksFile(Books books, bool serviceColumns = true) const {
        const QString file = store.dataDir() + (books == Books::School ? "/school.db" : "/coop.db");
        if (books == Books::School)
            WriteSchoolFile(file);
        else
            WriteCooperativeFile(file, {0, serviceColumns});
        return file;
    }
    // Tests call this before open so that load finds the row.
    void storeRow(const SettingsRow& row) { SaveSettings(store.db(), store.dataDir(), row); }
};

} // namespace

class TestSetDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void windowAsTheOperatorSeesIt();
    void freshOfficeChoosesItsLoginType();
    void storedRowIsShown_data();
    void storedRowIsShown();
    void unreachableBooksLeaveTheFormEmpty();
    void serverConnectChecks_data();
    void serverConnectChecks();
    void serverSaveChecks_data();
    void serverSaveChecks();
    void fileChecks();
    void connectAddsTheColumnsOffTheInterfaceThread_data();
    void connectAddsTheColumnsOffTheInterfaceThread();
    void failedConnectKeepsSaveDisabled();
    void changesAfterConnectDisableSave();
    void serverSettingIsSavedWithItsPasswordProtected();
    void schoolSavesItsExamination();
    void othersSavedWithAnEmptyOffice();
    void failedSaveKeepsTheOldRow();
    void escapeClosesWithoutSaving();
    void serversAreListedFromTheBrowser();
    void databasesAreListedFromTheServer();
    void quotesCannotBeTyped();

private:
    // Made once in initTestCase and shared by every test for the PostgreSQL server and the engine
    // list.
    std::unique_ptr<AccountingFixtures> fixtures_;
};

void TestSetDatabase::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    // A failure in initTestCase stops Qt Test from running any test slot, so no test runs without
    // its fixtures.
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

void TestSetDatabase::windowAsTheOperatorSeesIt() {
    Rig rig;
    rig.open();
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Database Setting"));
    // Equal minimum and maximum sizes keep the operator from resizing the window.
    QCOMPARE(rig.window->minimumSize(), rig.window->maximumSize());
    QCOMPARE(rig.find<QGroupBox>("FrmConnection")->title(), QStringLiteral("Database Connection"));
    QCOMPARE(rig.find<QLineEdit>("TxtOffice")->maxLength(), 30);
    QCOMPARE(rig.find<QLineEdit>("TxtUser")->maxLength(), 50);
    QCOMPARE(rig.find<QLineEdit>("TxtPassword")->echoMode(), QLineEdit::Password);
    QCOMPARE(rig.find<QLineEdit>("TxtDataPass")->echoMode(), QLineEdit::Password);
    QVERIFY(rig.find<QLineEdit>("TxtDataFile")->isReadOnly());
    QVERIFY(!rig.find<QLabel>("LblExam")->isVisible());
    QCOMPARE(rig.button("CmdConnect")->text(), QStringLiteral("Connect..."));
    QVERIFY(!rig.enabled("CmdSave"));
    QVERIFY(!rig.enabled("CmdSave1"));
    rig.choose("Option1");
    // The order is read along the focus chain, starting at Option1 once the server-type frame is
    // on show.
    QCOMPARE(TabOrder(rig.find<QRadioButton>("Option1")),
             (QStringList{"Option1", "TxtEngine", "TxtOffice", "TxtServer", "TxtUser",
                          "TxtPassword", "TxtDatabase", "CmdConnect"}));
}

// A store without a row, or with "Others", lets the operator choose; the engine decides the frame.
void TestSetDatabase::freshOfficeChoosesItsLoginType() {
    Rig rig;
    rig.open();
    // Opening an empty store shows no message box.
    QVERIFY(rig.dialogs.shown.isEmpty());
    QVERIFY(rig.find<QRadioButton>("Option4")->isChecked());
    for (const char* option : {"Option1", "Option2", "Option3"})
        QVERIFY(rig.find<QRadioButton>(option)->isEnabled());
    QVERIFY(!rig.shown("FrmZek") && !rig.shown("FrmOther"));
    QVERIFY(rig.enabled("CmdSaveOnly"));
    rig.choose("Option1");
    QCOMPARE(rig.text("TxtEngine"), QStringLiteral("SQL Server"));
    QVERIFY(rig.shown("FrmZek") && !rig.shown("FrmOther"));
    QVERIFY(!rig.enabled("CmdSaveOnly"));
    rig.engine("SQLite");
    QVERIFY(!rig.shown("FrmZek") && rig.shown("FrmOther"));
    QVERIFY(!rig.find<QLineEdit>("TxtDataPass")->isEnabled());
    QVERIFY(!rig.find<QComboBox>("TxtExam")->isVisible());
    rig.engine("PostgreSQL");
    QVERIFY(rig.shown("FrmZek"));
    rig.choose("Option1"); // the option on show again: the engine stays
    QCOMPARE(rig.text("TxtEngine"), QStringLiteral("PostgreSQL"));
    rig.choose("Option2");
    QVERIFY(rig.shown("FrmOther"));
    QVERIFY(rig.find<QComboBox>("TxtExam")->isVisible());
    rig.engine("PostgreSQL"); // a school on a server keeps its examination in that frame
    QVERIFY(rig.find<QComboBox>("TxtExam")->isVisible());
    // The examination list is moved into the server frame when a school picks a server engine.
    QCOMPARE(rig.find<QComboBox>("TxtExam")->parentWidget()->objectName(),
             QStringLiteral("FrmZek"));
    rig.choose("Option4");
    QVERIFY(!rig.shown("FrmZek") && !rig.shown("FrmOther"));
    QVERIFY(rig.enabled("CmdSaveOnly"));
}

void TestSetDatabase::storedRowIsShown_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("cooperative on PostgreSQL") << "zek-postgres";
    QTest::newRow("cooperative in a SQLite file") << "zek-sqlite";
    QTest::newRow("school in a SQLite file") << "school-sqlite";
    QTest::newRow("others") << "others";
}

void TestSetDatabase::storedRowIsShown() {
    QFETCH(QString, kind);
    Rig rig;
    const PostgresServer& pg = fixtures_->postgres();
    // Fields go login, server, database, user, password, office, exam number and engine, the order
    // settings() reads back. The password's quote shows stored text comes back whole even though
    // the boxes refuse quotes as they are typed.
    if (kind == "zek-postgres")
        rig.storeRow(
            {"Zek", pg.server(), "coop", pg.user(), "pa'ss", "Head Office", 0, "PostgreSQL"});
    else if (kind == "zek-sqlite")
        rig.storeRow(
            {"zek", "", rig.booksFile(Books::Cooperative), "", "", "Head Office", 0, "SQLite"});
    else if (kind == "school-sqlite")
        rig.storeRow(
            {"SMS", "", rig.booksFile(Books::School), "", "", "Model School", 2, "SQLite"});
    else
        rig.storeRow({"N/A", "", " ", "", " ", "Someone", 0, ""});
    rig.open();
    // On failure, prints every dialog that opening showed.
    QVERIFY2(rig.dialogs.shown.isEmpty(), qPrintable(rig.dialogs.log().join(u'\n')));
    const bool others = kind == "others";
    // Option4 for others, Option2 for the school, Option1 for both cooperative rows.
    const char* option = others ? "Option4" : kind.startsWith("school") ? "Option2" : "Option1";
    QVERIFY(rig.find<QRadioButton>(option)->isChecked());
    // A stored login type leaves only "Others" to choose.
    QCOMPARE(rig.find<QRadioButton>("Option1")->isEnabled(), others);
    QCOMPARE(rig.find<QRadioButton>("Option3")->isEnabled(), others);
    QVERIFY(rig.find<QRadioButton>("Option4")->isEnabled());
    QVERIFY(!rig.enabled("CmdSave") && !rig.enabled("CmdSave1"));
    if (kind == "zek-postgres") {
        QVERIFY(rig.shown("FrmZek"));
        QCOMPARE(rig.text("TxtServer"), pg.server());
        QCOMPARE(rig.text("TxtUser"), pg.user());
        QCOMPARE(rig.text("TxtPassword"), QStringLiteral("pa'ss"));
        QCOMPARE(rig.text("TxtDatabase"), QStringLiteral("coop"));
        QCOMPARE(rig.text("TxtOffice"), QStringLiteral("Head Office"));
    } else if (kind == "zek-sqlite") {
        QVERIFY(rig.shown("FrmOther"));
        QCOMPARE(rig.text("TxtEngine"), QStringLiteral("SQLite"));
        QCOMPARE(rig.text("TxtDataFile"), rig.store.dataDir() + "/coop.db");
    } else if (kind == "school-sqlite") {
        // Exam number 2 shows as its name in the list and as the number in LblExam.
        QCOMPARE(rig.text("TxtExam"), QStringLiteral("Second Terminal"));
        QCOMPARE(rig.find<QLabel>("LblExam")->text(), QStringLiteral("2"));
        QCOMPARE(rig.text("TxtOffice"), QStringLiteral("Model School"));
    } else {
        QVERIFY(!rig.shown("FrmZek") && !rig.shown("FrmOther"));
        // The single blank stored as the database is shown as it is.
        QCOMPARE(rig.text("TxtDataFile"), QStringLiteral(" "));
        QCOMPARE(rig.text("TxtOffice"), QStringLiteral("Someone"));
        QVERIFY(rig.enabled("CmdSaveOnly"));
    }
}

void TestSetDatabase::unreachableBooksLeaveTheFormEmpty() {
    Rig rig;
    const QString missing = rig.store.dataDir() + "/gone.db";
    rig.storeRow({"Zek", "", missing, "", "", "Head Office", 0, "SQLite"});
    rig.open();
    // A missing books file gives one information box with the path. The window then falls back to
    // Others with an empty office.
    QCOMPARE(rig.dialogs.log(), QStringList{"info: 3146: Could not find file '" + missing + "'."});
    QVERIFY(rig.find<QRadioButton>("Option4")->isChecked());
    QCOMPARE(rig.text("TxtOffice"), QString());
    QVERIFY(rig.find<QRadioButton>("Option1")->isEnabled()); // the operator sets it anew
    QVERIFY(!rig.shown("FrmZek") && !rig.shown("FrmOther"));
}

void TestSetDatabase::serverConnectChecks_data() {
    // The checks run database, server, user and password in that order, and the first empty one is
    // reported. That is why a missing database wins whatever else is filled.
    QTest::addColumn<QStringList>("values"); // database, server, user, password
    QTest::addColumn<QString>("box");
    QTest::newRow("no database, whatever else")
        << QStringList{"", "srv", "sa", "pw"} << "critical: Select Database from the list.";
    QTest::newRow("no server") << QStringList{"ZekData01", "", "sa", "pw"}
                               << "critical: Select Server Name OR '.' for Local Server.";
    QTest::newRow("no user") << QStringList{"ZekData01", "srv", "", "pw"}
                             << "critical: Type UserName in the text box.";
    QTest::newRow("no password") << QStringList{"ZekData01", "srv", "sa", ""}
                                 << "critical: Type Database Password.";
}

void TestSetDatabase::serverConnectChecks() {
    QFETCH(QStringList, values);
    QFETCH(QString, box);
    Rig rig;
    rig.open();
    rig.choose("Option1");
    rig.set("TxtDatabase", values[0]);
    rig.set("TxtServer", values[1]);
    rig.set("TxtUser", values[2]);
    rig.set("TxtPassword", values[3]);
    rig.click("CmdConnect");
    QCOMPARE(rig.dialogs.log(), QStringList{box});
    // A failed check starts no background job.
    QCOMPARE(rig.window->jobsRunning(), 0);
}

void TestSetDatabase::serverSaveChecks_data() {
    // The save checks run server, user, password, database and office in order. An office made
    // only of blanks fails like an empty one.
    QTest::addColumn<QStringList>("values"); // server, user, password, database, office
    QTest::addColumn<QString>("box");
    QTest::newRow("no server") << QStringList{"", "sa", "pw", "db", "HO"}
                               << "critical: Select Server Name from the list.";
    QTest::newRow("no user") << QStringList{"srv", "", "pw", "db", "HO"}
                             << "critical: Type UserName in the text box.";
    QTest::newRow("no password") << QStringList{"srv", "sa", "", "db", "HO"}
                                 << "critical: Type Password in the text box.";
    QTest::newRow("no database") << QStringList{"srv", "sa", "pw", "", "HO"}
                                 << "critical: Select Database Name from the list.";
    QTest::newRow("office of blanks")
        << QStringList{"srv", "sa", "pw", "db", "   "} << "critical: Enter Office Name in short.";
}

// A check that fails leaves the stored row as it was.
void TestSetDatabase::serverSaveChecks() {
    QFETCH(QStringList, values);
    QFETCH(QString, box);
    Rig rig;
    rig.open();
    rig.choose("Option1");
    const char* boxes[] = {"TxtServer", "TxtUser", "TxtPassword", "TxtDatabase", "TxtOffice"};
    for (int i = 0; i < 5; ++i)
        rig.set(boxes[i], values[i]);
    // The slot is called directly because CmdSave stays disabled until a connect succeeds, and
    // click would refuse it.
    rig.window->CmdSave_Click();
    QCOMPARE(rig.dialogs.log(), QStringList{box});
    // No row was written.
    QCOMPARE(rig.settings(), QStringList{});
}

void TestSetDatabase::fileChecks() {
    Rig rig;
    rig.open();
    rig.choose("Option1");
    rig.engine("SQLite");
    // Connecting with no file chosen gives the first message. Calling the save slot directly with
    // no file gives the second. Once a file is set, the save stops at the empty office.
    rig.click("CmdConnected");
    rig.window->CmdSave1_Click();
    rig.set("TxtDataFile", "/somewhere/books.db");
    rig.window->CmdSave1_Click();
    QCOMPARE(rig.dialogs.log(), (QStringList{"critical: Select Database file from browing.",
                                             "critical: Select Database File from browing.",
                                             "critical: Enter Office Name in short."}));
}

void TestSetDatabase::connectAddsTheColumnsOffTheInterfaceThread_data() {
    QTest::addColumn<QString>("engine");
    // One data row per engine the fixtures support.
    for (const QString& engine : AccountingFixtures::engines())
        QTest::newRow(qPrintable(engine)) << engine;
}

void TestSetDatabase::connectAddsTheColumnsOffTheInterfaceThread() {
    QFETCH(QString, engine);
    Rig rig;
    const bool server = engine == "PostgreSQL";
    // A cooperative file without the service columns, so the connect has to add them.
    QString database = rig.booksFile(Books::Cooperative, false);
    if (server) {
        // A name tied to the process id, so suites running at once against one server use
        // different databases.
        database = QStringLiteral("before_%1").arg(QCoreApplication::applicationPid());
        fixtures_->postgres().createDatabase(database);
        {
            const QSqlDatabase db = fixtures_->postgres().open(database, "writer");
            CreateCooperativeFixture(db, {0, false});
        }
        QSqlDatabase::removeDatabase("writer");
    }
    rig.open();
    rig.choose("Option1");
    rig.engine(engine);
    if (server) {
        rig.set("TxtServer", fixtures_->postgres().server());
        rig.set("TxtUser", fixtures_->postgres().user());
        rig.set("TxtPassword", "any"); // the test server trusts its user
        rig.set("TxtDatabase", database);
    } else {
        // The fake file dialog hands this path to the next browse.
        rig.dialogs.files = {database};
        rig.click("CmdBrowse");
        QCOMPARE(rig.text("TxtDataFile"), database);
    }
    const char* connect = server ? "CmdConnect" : "CmdConnected";
    rig.click(connect);
    // The work goes on in the background; the button waits for it and the pointer says so.
    QVERIFY(!rig.enabled(connect));
    QCOMPARE(rig.window->cursor().shape(), Qt::BusyCursor);
    rig.settle();
    // Only info and critical entries are kept; exactly one, the success message, must remain.
    QCOMPARE(rig.dialogs.log().filter(QRegularExpression("^(info|critical)")),
             QStringList{Succeeded});
    QVERIFY(rig.enabled(server ? "CmdSave" : "CmdSave1"));
    QVERIFY(rig.enabled(connect));
    QCOMPARE(rig.window->cursor().shape(), Qt::ArrowCursor);
    // Every member now has the columns, all 0.
    const QString check = QStringLiteral("check");
    {
        QSqlDatabase books;
        if (server) {
            books = fixtures_->postgres().open(database, check);
        } else {
            books = QSqlDatabase::addDatabase("QSQLITE", check);
            books.setDatabaseName(database);
            QVERIFY(books.open());
        }
        // select distinct collapses members with equal values, so a single all-zero row proves no
        // member differs.
        QCOMPARE(RowTexts(books, "select distinct SMS,SMSBal,SMSMini,SMSAc,PerSMS,ASMS,Recharge "
                                 "from MasterAc"),
                 QStringList{"0|0|0|0|0|0|0"});
    }
    // Removed only after books has gone out of scope, for the same reason as above.
    QSqlDatabase::removeDatabase(check);
}

void TestSetDatabase::failedConnectKeepsSaveDisabled() {
    Rig rig;
    rig.open();
    rig.choose("Option1");
    rig.engine("PostgreSQL");
    rig.set("TxtServer", fixtures_->postgres().server());
    // A user the server rejects gives one critical box with code 3146, and Save stays disabled.
    rig.set("TxtUser", "nobody");
    rig.set("TxtPassword", "pw");
    rig.set("TxtDatabase", "coop");
    rig.click("CmdConnect");
    rig.settle();
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown[0].kind, QStringLiteral("critical"));
    QVERIFY2(rig.dialogs.shown[0].text.startsWith("3146: "), qPrintable(rig.dialogs.shown[0].text));
    QVERIFY(!rig.enabled("CmdSave"));
}

void TestSetDatabase::changesAfterConnectDisableSave() {
    Rig rig;
    rig.open();
    rig.choose("Option1");
    rig.engine("SQLite");
    // One file is queued for each browse below. The second browse, even of the same file, must
    // drop the connected state.
    rig.dialogs.files = {rig.booksFile(Books::Cooperative), rig.booksFile(Books::Cooperative)};
    rig.click("CmdBrowse");
    rig.click("CmdConnected");
    rig.settle();
    QVERIFY(rig.enabled("CmdSave1"));
    rig.click("CmdBrowse");
    QVERIFY(!rig.enabled("CmdSave1"));
    rig.engine("PostgreSQL");
    rig.set("TxtServer", fixtures_->postgres().server());
    rig.set("TxtUser", fixtures_->postgres().user());
    rig.set("TxtPassword", "x");
    rig.set("TxtDatabase", "coop");
    rig.click("CmdConnect");
    rig.settle();
    QVERIFY(rig.enabled("CmdSave"));
    rig.set("TxtPassword", "y");
    // Save is enabled only while the boxes match the last successful connect, so any edit
    // afterwards disables it.
    QVERIFY(!rig.enabled("CmdSave"));
    rig.click("CmdConnect");
    rig.settle();
    // Even after a reconnect, changing the user disables Save again.
    rig.set("TxtUser", "postgres2");
    QVERIFY(!rig.enabled("CmdSave"));
}

void TestSetDatabase::serverSettingIsSavedWithItsPasswordProtected() {
    Rig rig;
    rig.open();
    rig.choose("Option1");
    rig.engine("PostgreSQL");
    const PostgresServer& pg = fixtures_->postgres();
    rig.set("TxtServer", pg.server());
    rig.set("TxtUser", pg.user());
    rig.set("TxtPassword", "s3cret");
    rig.set("TxtDatabase", "coop");
    rig.set("TxtOffice", "Head Office");
    rig.click("CmdConnect");
    rig.settle();
    rig.click("CmdSave");
    QCOMPARE(rig.dialogs.log().last(), QStringLiteral("info: Database setting saved."));
    // The stored row keeps the password out of the listed columns; the exam is 0 and the engine is
    // named.
    QCOMPARE(rig.settings(), QStringList{"Zek|" + pg.server() +
                                         "|coop|postgres|Head Office|0|"
                                         "PostgreSQL"});
    QCOMPARE(rig.storedPassword(), QStringLiteral("s3cret"));
    // The raw Password column does not hold the clear text, while storedPassword above recovers
    // it.
    QVERIFY(!RowTexts(rig.store.db(), "select Password from Settings")[0].contains("s3cret"));
    QCOMPARE(rig.store.config().StrOffice, QStringLiteral("Head Office"));
    // The configuration takes the login in capitals while the row keeps "Zek".
    QCOMPARE(rig.store.config().StrLogin, QStringLiteral("ZEK"));
    // What the gateway reads reaches the same books.
    Configuration read;
    QVERIFY(ReadSettings(rig.store.db(), rig.store.dataDir(), read));
    QCOMPARE(read.StrPassword, QStringLiteral("s3cret"));
}

void TestSetDatabase::schoolSavesItsExamination() {
    Rig rig;
    rig.open();
    rig.choose("Option2");
    // Choosing the school option selects SQLite for it.
    QCOMPARE(rig.text("TxtEngine"), QStringLiteral("SQLite"));
    const QString file = rig.booksFile(Books::School);
    rig.dialogs.files = {file};
    rig.click("CmdBrowse");
    // The fake dialog records the browse's file filter as the text of its first entry.
    QCOMPARE(rig.dialogs.shown[0].text,
             QStringLiteral("SQLite Database File (*.db *.sqlite *.sqlite3 *.db3);;All files (*)"));
    rig.click("CmdConnected");
    rig.settle();
    auto* exams = rig.find<QComboBox>("TxtExam");
    // The connect fills the examination list from the school books.
    QCOMPARE(exams->count(), 2);
    QCOMPARE(exams->itemText(0), QStringLiteral("First Terminal"));
    exams->setCurrentIndex(1);
    // Emitted by hand, as in engine, so the window copies the number into LblExam.
    emit exams->activated(1);
    QCOMPARE(rig.find<QLabel>("LblExam")->text(), QStringLiteral("2"));
    rig.set("TxtOffice", "Model School");
    rig.click("CmdSave1");
    QCOMPARE(rig.dialogs.log().last(), QStringLiteral("info: Database File setting saved."));
    // A file setting stores NULL server and user, the file as database, and exam 2.
    QCOMPARE(rig.settings(), QStringList{"SMS|null|" + file + "|null|Model School|2|SQLite"});
}

void TestSetDatabase::othersSavedWithAnEmptyOffice() {
    Rig rig;
    rig.open();
    rig.click("CmdSaveOnly");
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Info setting saved."});
    // Others stores NULL server, user and engine, a blank database and an empty office, with exam
    // 0.
    QCOMPARE(rig.settings(), QStringList{"N/A|null| |null||0|null"});
    QCOMPARE(rig.storedPassword(), QStringLiteral(" "));
    QCOMPARE(rig.store.config().StrLogin, QStringLiteral("N/A"));
}

// The delete and the insert are one: a failing insert leaves the office its old row.
void TestSetDatabase::failedSaveKeepsTheOldRow() {
    Rig rig;
    rig.storeRow({"N/A", "", " ", "", " ", "Before", 0, ""});
    rig.open();
    // The trigger makes every insert into Settings abort with "disk full", so the save's delete
    // has to be rolled back with it.
    RunStatement(rig.store.db(), "create trigger refuse before insert on Settings begin select "
                                 "raise(abort, 'disk full'); end");
    rig.choose("Option1");
    rig.engine("SQLite");
    rig.dialogs.files = {rig.booksFile(Books::Cooperative)};
    rig.click("CmdBrowse");
    rig.click("CmdConnected");
    rig.settle();
    rig.set("TxtOffice", "After");
    rig.click("CmdSave1");
    QCOMPARE(rig.dialogs.shown.last().kind, QStringLiteral("info")); // as this button shows errors
    QCOMPARE(rig.dialogs.shown.last().text, QStringLiteral("3146: disk full"));
    QCOMPARE(rig.settings(), QStringList{"N/A|| ||Before|0|"}); // as the test stored it
    QCOMPARE(rig.store.config().StrOffice, QString());          // nothing taken over
}

void TestSetDatabase::escapeClosesWithoutSaving() {
    Rig rig;
    rig.open();
    rig.set("TxtOffice", "Typed");
    // Escape closes the window and discards the office typed into it.
    QTest::keyClick(rig.find<QLineEdit>("TxtOffice"), Qt::Key_Escape);
    QVERIFY(!rig.window->isVisible());
    QCOMPARE(rig.settings(), QStringList{});
}

// Focus on the server box asks the Browser; two instances come back and the first is taken.
void TestSetDatabase::serversAreListedFromTheBrowser() {
    // The reply the responder sends to every request it receives.
    BrowserResponder responder("ServerName;ACCOUNTS;InstanceName;MSSQLSERVER;IsClustered;No;"
                               "Version;15.0;tcp;1433;;ServerName;ACCOUNTS;InstanceName;ZEK;"
                               "IsClustered;No;Version;15.0;tcp;50100;;");
    QVERIFY(responder.listening());
    Rig rig;
    // Points the query at the responder and allows it 3 s to answer.
    rig.browser.port = responder.port();
    rig.browser.waitMs = 3000;
    rig.open();
    rig.choose("Option1");
    auto* servers = rig.find<QComboBox>("TxtServer");
    // The typed text is replaced by the first server listed.
    servers->setEditText("typed");
    servers->setFocus(Qt::TabFocusReason);
    rig.settle();
    QCOMPARE(servers->count(), 2);
    QCOMPARE(servers->itemText(1), QStringLiteral("ACCOUNTS\\ZEK"));
    QCOMPARE(servers->currentText(), QStringLiteral("ACCOUNTS"));
    // Exactly one request, a single byte, reached the responder.
    QCOMPARE(responder.questions(), QByteArray(1, '\x03'));
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void TestSetDatabase::databasesAreListedFromTheServer() {
    Rig rig;
    rig.open();
    rig.choose("Option1");
    rig.engine("PostgreSQL");
    rig.set("TxtServer", fixtures_->postgres().server());
    rig.set("TxtUser", fixtures_->postgres().user());
    rig.set("TxtPassword", "x");
    auto* databases = rig.find<QComboBox>("TxtDatabase");
    // The partial name stays as the edit text while the list fills with the server's databases.
    databases->setEditText("co");
    databases->setFocus(Qt::TabFocusReason);
    rig.settle();
    QStringList names;
    for (int i = 0; i < databases->count(); ++i)
        names.append(databases->itemText(i));
    // On failure, prints the names that were listed.
    QVERIFY2(names.contains("coop") && names.contains("school"), qPrintable(names.join(' ')));
    QCOMPARE(databases->currentText(), QStringLiteral("co"));
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void TestSetDatabase::quotesCannotBeTyped() {
    Rig rig;
    rig.open();
    rig.choose("Option1");
    rig.engine("PostgreSQL"); // no server list to wait for
    for (const char* box : {"TxtServer", "TxtUser", "TxtDatabase", "TxtOffice"}) {
        QWidget* control = rig.window->findChild<QWidget*>(box);
        control->setFocus(Qt::OtherFocusReason);
        // Single and double quotes and '[' are dropped as they are typed, while ']' gets through,
        // so "a'b\"c[d]" ends as "abcd]".
        TypeKeys(control, "a'b\"c[d]");
        // Focus on the database box starts listing databases, so the test waits for that job
        // before reading the text.
        rig.settle();
        QCOMPARE(rig.text(box), QStringLiteral("abcd]"));
    }
}

QTEST_MAIN(TestSetDatabase)
#include "tst_setdatabase.moc"
