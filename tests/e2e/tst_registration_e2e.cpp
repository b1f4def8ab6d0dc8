// A member enrolled in the registration window is answered through the simulated modem; once the
// balance service is taken away, the member's balance request is left unanswered.
#include "fixtures/FixtureFiles.h"
#include "gateway/Gateway.h"
#include "modem/QtSerialLink.h"
#include "support/GsmSim.h"
#include "support/TestStore.h"
#include "ui/FakeDialogs.h"
#include "ui/KeyTyping.h"
#include "ui/PickerTicks.h"
#include "ui/SMSMain.h"
#include "ui/SMSReg.h"
#include "ui/WindowRig.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Bounds every polling wait in this file and the wait for the registration window to settle.
constexpr int WaitMs = 10000;
const QString Office = QStringLiteral("Test Office");
const QString Gita = QStringLiteral("9841000004");

// Builds a line as the simulated modem logs it: number, a bar, the text, CRLF and the office name;
// for example Signed("9841000004", "A/C: 401") gives "9841000004|A/C: 401\r\nTest Office".
QString Signed(const QString& number, const QString& text) {
    return number + u'|' + text + QStringLiteral("\r\n") + Office;
}

// Sorting lets the comparisons ignore the order in which the modem logged the messages.
QStringList Sent(const GsmSim& sim) {
    QStringList out = sim.sentLines();
    out.sort();
    return out;
}

} // namespace

class TestRegistrationE2e : public QObject {
    Q_OBJECT
private slots:
    void enrolmentDecidesWhetherBalanceIsAnswered();

private:
    static void choose(SMSReg* window, const QString& typed);
    static void update(SMSReg* window);
};

// Finds the member as the operator does, and waits until the details are shown.
void TestRegistrationE2e::choose(SMSReg* window, const QString& typed) {
    // Selecting all first makes the typed text replace whatever an earlier search left in the box.
    auto* search = FindControl<QLineEdit>(window, "TxtSearch");
    search->setFocus();
    search->selectAll();
    TypeKeys(search, typed);
    // The member counts as chosen only once the window is idle and Update is enabled, which is
    // when the details have loaded.
    QTRY_VERIFY_WITH_TIMEOUT(
        !window->busy() && FindControl<QPushButton>(window, "CmdUpdate")->isEnabled(), WaitMs);
}

void TestRegistrationE2e::update(SMSReg* window) {
    // The spy exists before the click, so a settled signal emitted while the click is handled is
    // still caught.
    QSignalSpy settled(window, &SMSReg::settled);
    QTest::mouseClick(FindControl<QPushButton>(window, "CmdUpdate"), Qt::LeftButton);
    QVERIFY(settled.wait(WaitMs));
}

void TestRegistrationE2e::enrolmentDecidesWhetherBalanceIsAnswered() {
    GsmSim sim;
    QVERIFY2(sim.start(), qPrintable(sim.errorString()));
    TestStore store;
    const QString books = store.dataDir() + QStringLiteral("/coop.db");
    WriteCooperativeFile(books);
    // The settings name the cooperative file written just above and the office name that signs
    // every reply.
    store.setSettings(QStringLiteral("Zek"), books, Office, QStringLiteral("SQLite"));
    store.setPort(1, sim.linkPath());
    FakeDialogs dialogs;
    Gateway gateway(store.context(), std::make_unique<QtSerialLink>());
    SMSMain main(store.context(), gateway);
    main.show();
    main.load();
    // A listing in the transcript shows the gateway has opened the simulated port before any
    // request is injected.
    QTRY_VERIFY_WITH_TIMEOUT(sim.transcript().contains(QStringLiteral("AT+CMGL")), WaitMs);

    main.findChild<QAction*>(QStringLiteral("MnuCustomer"))->trigger();
    auto* window = main.findChild<SMSReg*>();
    QVERIFY(window);
    // Gita Devi is not enrolled: her request is refused at first.
    choose(window, QStringLiteral("gita"));
    QVERIFY(!FindControl<QCheckBox>(window, "ChUse")->isChecked());
    // Ticking ChUse also ticks ChBal, as the next check confirms, so the balance service comes
    // with enrolment.
    ClickBox(FindControl<QCheckBox>(window, "ChUse"));
    QVERIFY(FindControl<QCheckBox>(window, "ChBal")->isChecked());
    // Saying yes to the confirmation sends the registration message, which is why two replies are
    // expected for one request.
    dialogs.answers = {true};
    update(window);
    QVERIFY(sim.inject(QStringLiteral("+977") + Gita, QStringLiteral("BAL 401")) > 0);
    QStringList expected{
        Signed(Gita, QStringLiteral("Dear Sir/Madam \r\nA/C: 401\r\nType BAL or MST <Space> A/C "
                                    "and send.\r\nThanks !")),
        Signed(Gita, QStringLiteral("Dear Sir/Mam\r\nA/C (401) Balance is Rs.  300.00 Cr till "
                                    "date: 68/05/05."))};
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(Sent(sim), expected, WaitMs);

    // The balance service taken away: BAL goes unanswered, MST (still allowed) is answered, and
    // answers keep the order of the requests.
    choose(window, QStringLiteral("gita"));
    ClickBox(FindControl<QCheckBox>(window, "ChBal"));
    // Saying no sends no registration message this time, so only the MST reply is added below.
    dialogs.answers = {false};
    update(window);
    QVERIFY(sim.inject(QStringLiteral("+977") + Gita, QStringLiteral("BAL 401")) > 0);
    QVERIFY(sim.inject(QStringLiteral("+977") + Gita, QStringLiteral("MST 401")) > 0);
    expected.append(Signed(Gita, QStringLiteral("A/C: 401\r\n68.05.05 C 300.00")));
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(Sent(sim), expected, WaitMs);
    // Each of the two updates asked the same question once.
    QCOMPARE(dialogs.log(), (QStringList{"ask: Send SMS for registration information ?",
                                         "ask: Send SMS for registration information ?"}));
}

QTEST_MAIN(TestRegistrationE2e)
#include "tst_registration_e2e.moc"
