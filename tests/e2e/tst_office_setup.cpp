// An office set up through the windows alone, from a fresh data folder: the modem's device, the
// books, a key person; then members and the manager are answered through the simulated modem.
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"
#include "gateway/Gateway.h"
#include "modem/QtSerialLink.h"
#include "support/AccountingFixtures.h"
#include "support/BrowserResponder.h"
#include "support/CooperativeAnswers.h"
#include "support/GsmSim.h"
#include "support/TestStore.h"
#include "ui/FakeDialogs.h"
#include "ui/KeyTyping.h"
#include "ui/SMSMain.h"
#include "ui/WindowRig.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Books = AccountingFixtures::Books;

namespace {

// Upper bound for every polled wait here, since the simulator, the books and a separate headless
// process all answer asynchronously.
constexpr int WaitMs = 10000;
// Typed into the database window as the office name; Signed appends it after CRLF, so the two must
// stay equal or every expected sent line differs.
const QString Office = QStringLiteral("Test Office");
// Typed as the key person's mobile in addManager and also used as a sender, so both the
// registration text and the report answer are expected at this number.
const QString Manager = QStringLiteral("9841000010");
// Expected text of the message the key person receives after addManager answers yes; it is
// compared exactly, CRLF included.
const QString Registration = QStringLiteral(
    "DTR Service.\r\nType DTR 2068.05.01 A or B or C or D or L or S (any one) and send us.\r\n"
    "Thanks !");

// Sorting makes the comparison ignore the order in which the gateway sends; the expected list is
// sorted the same way.
QStringList Sent(const GsmSim& sim) {
    QStringList out = sim.sentLines();
    out.sort();
    return out;
}

// Builds one sent line as the simulator reports it, e.g. Signed("9841000001", text) gives
// 9841000001|text, then CRLF, then Test Office.
QString Signed(const QString& number, const QString& text) {
    return number + u'|' + text + QStringLiteral("\r\n") + Office;
}

// The main window of an office and what it needs, as the program builds them.
struct Desk {
    // Held by reference, so the caller's TestStore must outlive the Desk.
    TestStore& store;
    // Records each message box and hands out scripted file choices and answers, so no dialog waits
    // for a person.
    FakeDialogs dialogs;
    std::unique_ptr<Gateway> gateway;
    std::unique_ptr<SMSMain> window;

    // The gateway is built first because the window takes it by reference; a real serial link is
    // used because the simulator offers a pseudo-terminal.
    explicit Desk(TestStore& office) : store(office) {
        gateway = std::make_unique<Gateway>(store.context(), std::make_unique<QtSerialLink>());
        window = std::make_unique<SMSMain>(store.context(), *gateway);
        // Nobody answers there: the test asks no other host for servers.
        window->setServerBrowser(
            {QHostAddress(QHostAddress::LocalHost), BrowserResponder::silentPort(), 200});
        window->show();
        // load runs the window's start-up, whose boxes are the first ones boxes() returns.
        window->load();
    }
    // The window goes before the gateway it refers to.
    ~Desk() {
        window.reset();
        gateway.reset(); // the modem's line is free again
    }

    // Triggers a menu action by object name, then finds the window it opened by object name; the
    // result is null if no such window exists, which callers check.
    QWidget* open(const char* item, const char* name) {
        window->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        return window->findChild<QWidget*>(QString::fromLatin1(name));
    }
    template <typename Control> Control* find(QWidget* in, const char* name) {
        return FindControl<Control>(in, name);
    }
    // A real mouse click, so the button's clicked handler runs as it would for an operator.
    void click(QWidget* in, const char* name) {
        QTest::mouseClick(find<QPushButton>(in, name), Qt::LeftButton);
    }
    // The boxes shown since the last call.
    QStringList boxes() {
        // The log is read before shown is cleared, so each call returns only what appeared since
        // the previous call.
        const QStringList shown = dialogs.log();
        dialogs.shown.clear();
        return shown;
    }
};

} // namespace

class TestOfficeSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void officeIsSetUpThroughTheWindows_data();
    void officeIsSetUpThroughTheWindows();

private:
    void chooseDevice(Desk& desk, const GsmSim& sim);
    void chooseBooks(Desk& desk, const QString& engine);
    void addManager(Desk& desk);

    // Built once in initTestCase and shared by both data rows; the PostgreSQL row takes its server
    // and user from it.
    std::unique_ptr<AccountingFixtures> fixtures_;
};

// Stops the whole test case early, with the fixtures' own error, when they are not ready.
void TestOfficeSetup::initTestCase() {
    fixtures_ = std::make_unique<AccountingFixtures>();
    QVERIFY2(fixtures_->ready(), qPrintable(fixtures_->error()));
}

// Types the simulator's pseudo-terminal path, tests, then saves; exactly these two info boxes must
// appear, in this order.
void TestOfficeSetup::chooseDevice(Desk& desk, const GsmSim& sim) {
    QWidget* device = desk.open("MnuDeviceSetting", "DeviceSetting");
    QVERIFY(device);
    auto* name = desk.find<QLineEdit>(device, "TxtPortName");
    name->setFocus();
    TypeKeys(name, sim.linkPath());
    desk.click(device, "CmdTest");
    desk.click(device, "CmdSave");
    QCOMPARE(desk.boxes(),
             (QStringList{"info: Modem successfully connected.", "info: Port Setting Saved."}));
    device->close();
}

void TestOfficeSetup::chooseBooks(Desk& desk, const QString& engine) {
    QWidget* database = desk.open("MnuDatabaseSetting", "SetDatabase");
    QVERIFY(database);
    QTest::mouseClick(desk.find<QRadioButton>(database, "Option1"), Qt::LeftButton, {},
                      QPoint(5, 5));
    auto* engines = desk.find<QComboBox>(database, "TxtEngine");
    engines->setCurrentIndex(engines->findText(engine));
    // Setting the index alone does not emit activated, which Qt emits only on user interaction;
    // emitting it runs the window's handler for the chosen engine.
    emit engines->activated(engines->currentIndex());
    const bool server = engine == QStringLiteral("PostgreSQL");
    if (server) {
        desk.find<QComboBox>(database, "TxtServer")->setEditText(fixtures_->postgres().server());
        TypeKeys(desk.find<QLineEdit>(database, "TxtUser"), fixtures_->postgres().user());
        TypeKeys(desk.find<QLineEdit>(database, "TxtPassword"), "secret");
        desk.find<QComboBox>(database, "TxtDatabase")
            ->setEditText(AccountingFixtures::postgresDatabase(Books::Cooperative));
    } else {
        // The SQLite row writes a fresh cooperative file under the data folder; the scripted file
        // dialog returns it when Browse is clicked.
        const QString books = desk.store.dataDir() + QStringLiteral("/books/coop.db");
        QDir().mkpath(desk.store.dataDir() + QStringLiteral("/books"));
        WriteCooperativeFile(books);
        desk.dialogs.files = {books};
        desk.click(database, "CmdBrowse");
    }
    desk.click(database, server ? "CmdConnect" : "CmdConnected");
    // Connecting may finish later, so this polls for exactly one info box. It uses log(), which
    // does not clear, so the boxes() call below still sees the connection box.
    QTRY_VERIFY_WITH_TIMEOUT(desk.dialogs.log().filter("info: ").size() == 1, WaitMs);
    auto* office = desk.find<QLineEdit>(database, "TxtOffice");
    office->setFocus();
    TypeKeys(office, Office);
    desk.click(database, server ? "CmdSave" : "CmdSave1");
    // Only info and critical boxes count, so the connection box and the saved box must be the only
    // ones.
    QCOMPARE(desk.boxes().filter(QRegularExpression("^(info|critical)")),
             (QStringList{"info: Connection Succedded !",
                          server ? "info: Database setting saved."
                                 : "info: Database File setting saved."}));
    QTest::keyClick(database, Qt::Key_Escape);
}

void TestOfficeSetup::addManager(Desk& desk) {
    QWidget* people = desk.open("MnuKeyperson", "KeyPerson");
    QVERIFY(people);
    desk.click(people, "CmdAdd");
    TypeKeys(desk.find<QLineEdit>(people, "TxtName"), "Shyam Karki");
    TypeKeys(desk.find<QLineEdit>(people, "TxtPost"), "Manager");
    TypeKeys(desk.find<QLineEdit>(people, "TxtMobile"), Manager);
    desk.find<QCheckBox>(people, "ChUsed")->setChecked(true);
    // The one question raised by the CmdDelete click takes this yes answer, and the registration
    // text later sent to the key person follows from it.
    desk.dialogs.answers = {true};
    desk.click(people, "CmdDelete");
    QCOMPARE(desk.boxes(), QStringList{"ask: Send SMS for registration information ?"});
    people->close();
}

void TestOfficeSetup::officeIsSetUpThroughTheWindows_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<bool>("headlessAfterwards");
    QTest::newRow("SQLite books, the window's own gateway") << "SQLite" << false;
    QTest::newRow("PostgreSQL books, telvora --headless afterwards") << "PostgreSQL" << true;
}

void TestOfficeSetup::officeIsSetUpThroughTheWindows() {
    QFETCH(QString, engine);
    QFETCH(bool, headlessAfterwards);
    GsmSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    TestStore store; // a fresh data folder: an empty store, nothing configured
    auto desk = std::make_unique<Desk>(store);
    // Nothing is configured yet: start-up cannot open a port and says so.
    QCOMPARE(desk->boxes().size(), 1);
    chooseDevice(*desk, sim);
    chooseBooks(*desk, engine);
    addManager(*desk);
    // Declared outside the branch so it lives to the end of the test; in the window row it is
    // never started.
    QProcess headless;
    if (headlessAfterwards) {
        // The office closes the window and runs the gateway alone on what it saved.
        desk.reset();
        // Counts the listings made so far, so the wait below passes only once the headless process
        // has listed messages itself.
        const qsizetype listings = sim.transcript().count(QStringLiteral("AT+CMGL"));
        headless.setProcessChannelMode(QProcess::MergedChannels);
        headless.start(
            QStringLiteral(TELVORA_BIN),
            {QStringLiteral("--headless"), QStringLiteral("--data-dir"), store.dataDir()});
        QVERIFY(headless.waitForStarted(3000));
        QTRY_VERIFY_WITH_TIMEOUT(sim.transcript().count(QStringLiteral("AT+CMGL")) > listings,
                                 WaitMs);
    }
    QVERIFY(sim.inject(QStringLiteral("+9779841000001"), QStringLiteral("BAL 101")) > 0);
    QVERIFY(sim.inject(Manager, QStringLiteral("DTR 2068.05.01 A")) > 0);
    // Balance goes to the member; the registration text and the report both go to the key person.
    QStringList expected{Signed(QStringLiteral("9841000001"), Balance101),
                         Signed(Manager, Registration), Signed(Manager, Report0501)};
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(Sent(sim), expected, WaitMs);
    // Only in the window row: answering shows no box.
    if (desk)
        QCOMPARE(desk->boxes(), QStringList{});
    headless.terminate();
    headless.waitForFinished(3000);
}

// QTEST_MAIN rather than the GUI-less form, since these tests build widgets.
QTEST_MAIN(TestOfficeSetup)
#include "tst_office_setup.moc"
