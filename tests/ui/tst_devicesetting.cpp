/*
 * Drives the device-setting window through its controls, as an operator would, against a test
 * store, fake message boxes and a gateway whose modem link is scripted. Each test builds a Rig,
 * may seed PortSetting rows or the link's state, and then calls open() to create, load and show
 * the window. That order matters because the window reads the store when it loads. Results are
 * read back from the dialog log, the PortSetting rows, the link's open count and opened port, and
 * the list of modems. Each data-driven case pairs a _data method that declares columns with the
 * test that fetches them.
 */
#include "FakeDialogs.h"
#include "TabOrder.h"
#include "WindowRig.h"
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "store/SecretBox.h"
#include "store/SettingsRows.h"
#include "support/ScriptedLink.h"
#include "support/StoreRows.h"
#include "support/TestStore.h"
#include "ui/DeviceSetting.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A store, a gateway on a scripted modem whose port is closed, fake boxes and the window.
struct Rig : GatewayRig {
    // Created only by open(), so a test can prepare the store and link first; it stays null until
    // then, so every helper that finds a control needs open() to have run.
    std::unique_ptr<DeviceSetting> window;

    Rig() {
        // The port starts closed and answers like a modem, so a connect can open it and the link's
        // open count starts at zero.
        link->close();
        link->behaveLikeModem();
    }
    void open() {
        // Load runs before show, so the controls already hold the stored values the first time the
        // window appears.
        window = std::make_unique<DeviceSetting>(store.context(), gateway);
        window->load();
        window->show();
    }
    template <typename Control> Control* find(const char* name) const {
        return FindControl<Control>(window.get(), name);
    }
    void type(const char* box, const QString& text) {
        // TxtPort is an editable combo box and the other boxes are line edits; setting a combo's
        // edit text directly lets a test enter values that are not in its list, such as "abc" or
        // "2.5".
        if (auto* list = window->findChild<QComboBox*>(QString::fromLatin1(box)))
            list->setEditText(text);
        else
            find<QLineEdit>(box)->setText(text);
    }
    // A real mouse click on a disabled button does nothing, which the last steps of the
    // several-modems test rely on.
    void click(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    QStringList portRows() const {
        // Each PortSetting row is joined with '|' in insertion order; the failed-save test shows a
        // null column coming back as "null".
        return RowTexts(store.db(), QStringLiteral("select Port,Device,App,PortName from "
                                                   "PortSetting order by rowid"));
    }
    void choose(int row) {
        // Sets the current row directly rather than clicking, so the window reacts to the change
        // of current item.
        auto* list = find<QTreeWidget>("LstModems");
        list->setCurrentItem(list->topLevelItem(row));
    }
    // The modems' list as shown: number, port, device, application.
    QStringList listed() const {
        // One string per row, each cell joined with '|', so a whole list can be compared at once.
        QStringList out;
        auto* list = find<QTreeWidget>("LstModems");
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c)
                cells.append(list->topLevelItem(i)->text(c));
            out.append(cells.join(u'|'));
        }
        return out;
    }
};

// The refusal shown when connect finds neither a usable port number nor a device name.
const QString SelectPort =
    QStringLiteral("critical: Select Communication Port (Com Port) from the list.");

} // namespace

class TestDeviceSetting : public QObject {
    Q_OBJECT
private slots:
    void windowAsTheOperatorSeesIt();
    void loadingShowsTheStoredPort_data();
    void loadingShowsTheStoredPort();
    void connectNeedsAPort_data();
    void connectNeedsAPort();
    void connectWhileThePortIsOpen();
    void connectOpensTheGatewaysPort_data();
    void connectOpensTheGatewaysPort();
    void connectThatFailsSaysWhy();
    void saveReplacesThePortSetting();
    void simPin_data();
    void simPin();
    void failedSaveKeepsTheOldRow();
    void runNeedsAnApplication_data();
    void runNeedsAnApplication();
    void runStartsTheApplicationWithoutWaiting();
    void browseChoosesTheApplication();
    void aSystemPortIsChosenByItsDevice();
    void severalModemsAreListedEditedAndSaved();
    void connectOpensTheChosenModemsPort();
};

void TestDeviceSetting::windowAsTheOperatorSeesIt() {
    Rig rig;
    rig.open();
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("Device Setting"));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(rig.window->minimumSize(), rig.window->maximumSize());
    QVERIFY(!(rig.window->windowFlags() & Qt::WindowMaximizeButtonHint));
    auto* port = rig.find<QComboBox>("TxtPort");
    QVERIFY(port->isEditable());
    // There are 27 entries running from 1 to 28 with 25 left out: index 23 holds "24" and index 24
    // holds "26".
    QCOMPARE(port->count(), 27);
    QCOMPARE(port->itemText(0), QStringLiteral("1"));
    QCOMPARE(port->itemText(23), QStringLiteral("24"));
    QCOMPARE(port->itemText(24), QStringLiteral("26"));
    QCOMPARE(port->itemText(26), QStringLiteral("28"));
    auto* modem = rig.find<QComboBox>("TxtModem");
    QVERIFY(!modem->isEnabled());
    QCOMPARE(modem->currentText(), QStringLiteral("GSM"));
    QVERIFY(rig.find<QLineEdit>("TxtApp")->isReadOnly());
    // A doubled ampersand in a Qt caption shows as one literal ampersand.
    QCOMPARE(rig.find<QPushButton>("CmdSave")->text(), QStringLiteral("Save && Close"));
    QVERIFY(rig.find<QPushButton>("CmdSave")->isEnabled());
    QCOMPARE(rig.find<QPushButton>("CmdRun")->text(),
             QStringLiteral("Click to Run Modem Application if not open"));
    // Tab walks the form from the port to the buttons, then on to the list of modems (with one
    // modem there is none to remove).
    QCOMPARE(TabOrder(port),
             (QStringList{"TxtPort", "LstPorts", "CmdRefresh", "TxtPortName", "TxtApp", "CmdExE",
                          "CmdRun", "TxtPin", "CmdTest", "CmdSave", "LstModems", "CmdAdd"}));
    QCOMPARE(rig.find<QLineEdit>("TxtPin")->echoMode(), QLineEdit::Password);
}

void TestDeviceSetting::loadingShowsTheStoredPort_data() {
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("app");
    // With no stored row, the port box shows "0" and both text boxes are empty.
    QTest::newRow("nothing stored") << false << "0"
                                    << ""
                                    << "";
    QTest::newRow("a port, its device and the application") << true << "3"
                                                            << "/dev/ttyUSB2"
                                                            << "/opt/modem/manager";
}

void TestDeviceSetting::loadingShowsTheStoredPort() {
    QFETCH(bool, stored);
    QFETCH(QString, port);
    QFETCH(QString, device);
    QFETCH(QString, app);
    Rig rig;
    // Writes port 3 with this device and application, which load() then reads into the three
    // boxes.
    if (stored)
        rig.store.setPort(3, device, app);
    rig.open();
    QCOMPARE(rig.find<QComboBox>("TxtPort")->currentText(), port);
    QCOMPARE(rig.find<QLineEdit>("TxtPortName")->text(), device);
    QCOMPARE(rig.find<QLineEdit>("TxtApp")->text(), app);
    // Loading shows no dialog in either case.
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void TestDeviceSetting::connectNeedsAPort_data() {
    QTest::addColumn<QString>("port");
    QTest::newRow("letters") << "abc";
    QTest::newRow("zero") << "0";
    QTest::newRow("empty") << "";
}

void TestDeviceSetting::connectNeedsAPort() {
    QFETCH(QString, port);
    Rig rig;
    rig.open();
    rig.type("TxtPort", port);
    // A device name made only of blanks counts as no device, so only the port box is left to
    // decide.
    rig.type("TxtPortName", QStringLiteral("  "));
    rig.click("CmdTest");
    // Letters, zero and an empty port are each refused before any attempt to open the link.
    QCOMPARE(rig.dialogs.log(), QStringList{SelectPort});
    QCOMPARE(rig.link->openCount(), 0);
}

void TestDeviceSetting::connectWhileThePortIsOpen() {
    Rig rig;
    rig.link->open({1, {}});
    rig.open();
    // Save is disabled first so that the final check proves the refused connect turns it back on.
    rig.find<QPushButton>("CmdSave")->setEnabled(false);
    rig.type("TxtPort", QStringLiteral("4"));
    rig.click("CmdTest");
    QCOMPARE(rig.dialogs.log(), QStringList{"critical: Connection couldn't be established."});
    // The link opened on port 1 before the window existed is neither reopened nor moved to port 4.
    QCOMPARE(rig.link->openCount(), 1);
    QCOMPARE(rig.link->openedPort().number, 1);
    QVERIFY(rig.find<QPushButton>("CmdSave")->isEnabled());
}

void TestDeviceSetting::connectOpensTheGatewaysPort_data() {
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("number");
    QTest::newRow("by number") << "25"
                               << "" << 25;
    // The typed text is rounded to the nearest whole number with ties going to the even one, so
    // 2.5 opens port 2.
    QTest::newRow("half rounds to even") << "2.5"
                                         << "" << 2;
    // A device name is enough on its own: "abc" gives no number, so port 0 is opened by name.
    QTest::newRow("by device, no number needed") << "abc"
                                                 << "/dev/pts/9" << 0;
}

// The gateway's own port opens, and the modem's storage is read as at every opening.
void TestDeviceSetting::connectOpensTheGatewaysPort() {
    QFETCH(QString, port);
    QFETCH(QString, device);
    QFETCH(int, number);
    Rig rig;
    rig.open();
    rig.type("TxtPort", port);
    rig.type("TxtPortName", device);
    rig.click("CmdTest");
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Modem successfully connected."});
    QVERIFY(rig.gateway.link().isOpen());
    QCOMPARE(rig.link->openedPort().number, number);
    QCOMPARE(rig.link->openedPort().name, device);
    // The read of the modem's messages comes after the success box, so the written bytes are
    // polled for up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(rig.link->written().contains("AT+CMGL"), 2000);
}

void TestDeviceSetting::connectThatFailsSaysWhy() {
    Rig rig;
    // The link refuses to open, so the box shows the gateway's error number and text.
    rig.link->refuseOpen(true);
    rig.open();
    // Disabled first so that the last check shows a failed connect turns it back on.
    rig.find<QPushButton>("CmdSave")->setEnabled(false);
    rig.type("TxtPort", QStringLiteral("7"));
    rig.click("CmdTest");
    QCOMPARE(rig.dialogs.log(), QStringList{"critical: 8002: Port not available"});
    QVERIFY(rig.find<QPushButton>("CmdSave")->isEnabled());
}

void TestDeviceSetting::saveReplacesThePortSetting() {
    Rig rig;
    rig.store.setPort(3, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/opt/old"));
    rig.open();
    QSignalSpy saved(rig.window.get(), &DeviceSetting::portSettingSaved);
    rig.type("TxtPort", QStringLiteral("25"));
    // The blanks around the device name are dropped before storing.
    rig.type("TxtPortName", QStringLiteral(" /dev/serial/by-id/usb-modem-if02 "));
    rig.click("CmdSave");
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Port Setting Saved."});
    QCOMPARE(saved.count(), 1);
    // The single row is replaced, not added to: Device is always GSM from the disabled modem box,
    // and App keeps the stored value because TxtApp was not changed.
    QCOMPARE(rig.portRows(), QStringList{"25|GSM|/opt/old|/dev/serial/by-id/usb-modem-if02"});
    // The window stays open, and the running gateway keeps its port until it needs another.
    QVERIFY(rig.window->isVisible());
    QCOMPARE(rig.gateway.LngPort, 0);
}

void TestDeviceSetting::simPin_data() {
    QTest::addColumn<QString>("before"); // the PIN stored before, empty for none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<QString>("after"); // the PIN stored after
    const QStringList saved{"info: Port Setting Saved."};
    const QStringList refused{"critical: Enter the SIM PIN as 4 to 8 digits."};
    // A PIN must be 4 to 8 digits; an empty box keeps the stored PIN, and a refused PIN leaves it
    // unchanged.
    QTest::newRow("a first PIN") << QString() << "4321" << saved << "4321";
    QTest::newRow("another PIN") << "1111"
                                 << "87654321" << saved << "87654321";
    QTest::newRow("left empty, the PIN is kept") << "1111" << QString() << saved << "1111";
    QTest::newRow("letters are refused") << "1111"
                                         << "12ab" << refused << "1111";
    QTest::newRow("too short") << QString() << "123" << refused << QString();
}

// The PIN is typed, kept protected, and never shown again: the box is empty after loading and
// after saving, and says only whether one is kept.
void TestDeviceSetting::simPin() {
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, dialogs);
    QFETCH(QString, after);
    Rig rig;
    rig.store.setPort(3);
    const QString dataDir = rig.store.context().dataDir;
    if (!before.isEmpty())
        RunStatement(rig.store.db(), QStringLiteral("Update PortSetting set Pin=?"),
                     {ProtectSecret(before, dataDir)});
    rig.open();
    auto* box = rig.find<QLineEdit>("TxtPin");
    QCOMPARE(box->text(), QString());
    rig.type("TxtPin", typed);
    rig.click("CmdSave");
    QCOMPARE(rig.dialogs.log(), dialogs);
    QCOMPARE(ReadSimPin(rig.store.db(), dataDir), after);
    // The raw stored column never holds the plain digits, only the protected form.
    QVERIFY(after.isEmpty() || !StoredSimPin(rig.store.db()).contains(after));
    // The box is checked as empty only after a successful save.
    if (dialogs == QStringList{"info: Port Setting Saved."})
        QCOMPARE(box->text(), QString());
}

void TestDeviceSetting::failedSaveKeepsTheOldRow() {
    Rig rig;
    rig.store.setPort(3);
    rig.open();
    // Created after open() so loading is unaffected; from then on every insert into PortSetting
    // aborts, and the window shows the error number followed by the trigger's message.
    RunStatement(rig.store.db(),
                 QStringLiteral("create trigger refuse before insert on PortSetting begin select "
                                "raise(abort, 'disk full'); end"));
    rig.type("TxtPort", QStringLiteral("9"));
    rig.click("CmdSave");
    QCOMPARE(rig.dialogs.log(), QStringList{"critical: 3146: disk full"});
    // The row written by setPort is still there with port 3, so the failed save removed nothing.
    QCOMPARE(rig.portRows(), QStringList{"3|GSM|null|null"});
}

void TestDeviceSetting::runNeedsAnApplication_data() {
    QTest::addColumn<QString>("app");
    QTest::newRow("empty") << "";
    // Blanks count as no application.
    QTest::newRow("blanks") << "   ";
}

void TestDeviceSetting::runNeedsAnApplication() {
    QFETCH(QString, app);
    Rig rig;
    rig.open();
    rig.type("TxtApp", app);
    rig.click("CmdRun");
    QCOMPARE(rig.dialogs.log(), QStringList{"critical: Select Modem Device Application."});
}

void TestDeviceSetting::runStartsTheApplicationWithoutWaiting() {
    Rig rig;
    const QString script = rig.store.dataDir() + QStringLiteral("/modem-manager");
    const QString ran = script + QStringLiteral(".ran");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script leaves a marker file and then sleeps three seconds, so waiting for it would take
    // far longer than the one second allowed below.
    file.write(QStringLiteral("#!/bin/sh\ntouch '%1'\nsleep 3\n").arg(ran).toUtf8());
    file.close();
    // Execute permission for the owner is needed for the shell to start the script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    rig.open();
    rig.type("TxtApp", script);
    QElapsedTimer took;
    took.start();
    rig.click("CmdRun");
    // Returning in under a second shows the click does not wait for the program to finish.
    QVERIFY(took.elapsed() < 1000);
    // The marker appearing within two seconds shows the program really started.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ran), 2000);
    QVERIFY(rig.dialogs.shown.isEmpty());
}

void TestDeviceSetting::browseChoosesTheApplication() {
    Rig rig;
    rig.open();
    rig.dialogs.files = {QStringLiteral("/opt/modem/manager")};
    rig.click("CmdExE");
    QCOMPARE(rig.find<QLineEdit>("TxtApp")->text(), QStringLiteral("/opt/modem/manager"));
    // The file dialog is logged with its filter, and no message box is shown.
    QCOMPARE(rig.dialogs.log(), QStringList{"file: Programs (*)"});
    rig.click("CmdExE"); // cancelled
    // A cancelled choice leaves the earlier path in place.
    QCOMPARE(rig.find<QLineEdit>("TxtApp")->text(), QStringLiteral("/opt/modem/manager"));
}

void TestDeviceSetting::aSystemPortIsChosenByItsDevice() {
    Rig rig;
    rig.open();
    auto* ports = rig.find<QTreeWidget>("LstPorts");
    QCOMPARE(ports->columnCount(), 4);
    // The host's own ports are cleared so the test row does not depend on the machine; the first
    // of the four columns is the device path.
    ports->clear();
    auto* modem =
        new QTreeWidgetItem(ports, {"/dev/ttyUSB2", "ZTE WCDMA Technologies", "ZTE", "P673A2"});
    // A real click on the row's centre goes through the list's own click handling.
    QTest::mouseClick(ports->viewport(), Qt::LeftButton, {}, ports->visualItemRect(modem).center());
    QCOMPARE(rig.find<QLineEdit>("TxtPortName")->text(), QStringLiteral("/dev/ttyUSB2"));
}

// Each row of the list is one modem: choosing one puts it in the editor, what was typed for the
// one before is kept, Add starts a row with the chosen one's application, Remove takes the chosen
// one away (never the last), and Save stores them all in order.
void TestDeviceSetting::severalModemsAreListedEditedAndSaved() {
    Rig rig;
    rig.store.setPort(3, QStringLiteral("/dev/ttyUSB0"), QStringLiteral("/opt/manager"));
    RunStatement(rig.store.db(), QStringLiteral("insert into PortSetting (Port, Device, App, "
                                                "PortName) values (4, 'GSM', '/opt/other', '')"));
    rig.open();
    // The first column is the row's 1-based position; the second modem's empty device shows as an
    // empty cell.
    QCOMPARE(rig.listed(), (QStringList{"1|3|/dev/ttyUSB0|/opt/manager", "2|4||/opt/other"}));
    QVERIFY(rig.find<QPushButton>("CmdRemove")->isEnabled());

    // This device is typed for row 0 and, as the list below shows, it is kept after another row is
    // chosen.
    rig.type("TxtPortName", QStringLiteral("/dev/ttyUSB5"));
    rig.choose(1);
    QCOMPARE(rig.find<QComboBox>("TxtPort")->currentText(), QStringLiteral("4"));
    QCOMPARE(rig.find<QLineEdit>("TxtApp")->text(), QStringLiteral("/opt/other"));
    rig.click("CmdAdd");
    // Add starts a new row at port 0 and copies the chosen modem's application.
    QCOMPARE(rig.find<QComboBox>("TxtPort")->currentText(), QStringLiteral("0"));
    QCOMPARE(rig.find<QLineEdit>("TxtApp")->text(), QStringLiteral("/opt/other"));
    rig.type("TxtPort", QStringLiteral("7"));
    rig.choose(1);
    // The port 7 typed for the added row is kept; removing row 1 then selects the first row, so
    // the editor shows port 3.
    rig.click("CmdRemove");
    QCOMPARE(rig.find<QComboBox>("TxtPort")->currentText(), QStringLiteral("3"));
    QCOMPARE(rig.listed(), (QStringList{"1|3|/dev/ttyUSB5|/opt/manager", "2|7||/opt/other"}));

    rig.click("CmdSave");
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Port Setting Saved."});
    // Rows are stored in list order, and the empty device is stored as an empty string, not as
    // null.
    QCOMPARE(rig.portRows(), (QStringList{"3|GSM|/opt/manager|/dev/ttyUSB5", "7|GSM|/opt/other|"}));
    rig.choose(1);
    rig.click("CmdRemove");
    // With one modem left, Remove is disabled, so the second click changes nothing.
    QVERIFY(!rig.find<QPushButton>("CmdRemove")->isEnabled());
    rig.click("CmdRemove");
    QCOMPARE(rig.listed(), QStringList{"1|3|/dev/ttyUSB5|/opt/manager"});
}

// Connect opens the port of the modem chosen in the list, and only that one; a modem already
// open is refused as the first one is.
void TestDeviceSetting::connectOpensTheChosenModemsPort() {
    Rig rig;
    QList<ScriptedLink*> made;
    // Every extra modem gets a link from this maker; the links are closed and modem-like, and
    // `made` keeps them so the test can inspect them.
    rig.gateway.setLinkMaker([&made] {
        auto link = std::make_unique<ScriptedLink>();
        link->close();
        link->behaveLikeModem();
        made.append(link.get());
        return link;
    });
    rig.open();
    // Adds a second modem and keeps it chosen, so connect acts on it.
    rig.click("CmdAdd");
    rig.type("TxtPortName", QStringLiteral("/dev/pts/12"));
    rig.click("CmdTest");
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Modem successfully connected."});
    // Only the chosen second modem is ready; the first has no device and sits at port 0.
    QCOMPARE(rig.gateway.modemLines(),
             (QStringList{"Modem 1 (port 0): no device, 0 sent, 0 failed, 0 received",
                          "Modem 2 (/dev/pts/12): ready, 0 sent, 0 failed, 0 received"}));
    QCOMPARE(made.first()->openedPort().name, QStringLiteral("/dev/pts/12"));
    // The first modem's link is never opened.
    QCOMPARE(rig.link->openCount(), 0);

    rig.click("CmdTest");
    QCOMPARE(rig.dialogs.log().last(),
             QStringLiteral("critical: Connection couldn't be established."));
    // The second connect is refused while that modem is open, and its link was opened only once.
    QCOMPARE(made.first()->openCount(), 1);
}

// Creates the application object and runs each private slot in order; the moc include is needed
// because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestDeviceSetting)
#include "tst_devicesetting.moc"
