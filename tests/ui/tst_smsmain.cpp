/*
 * Tests the main window over a GatewayRig that provides a store, a scripted link, fake dialogs and
 * the gateway. Rig adds the window, built from the store's context and that gateway. Tests find
 * menu items and labels by object name and trigger items as the operator would. They check menus,
 * caption, status labels, message boxes and the child windows the items open. Tests that depend on
 * start-up shape the store and link first and then call load themselves.
 */
#include "FakeDialogs.h"
#include "WindowRig.h"
#include "base/Sql.h"
#include "gateway/Gateway.h"
#include "support/ScriptedLink.h"
#include "support/TestStore.h"
#include "ui/HelpText.h"
#include "ui/SMSMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

namespace {

// Base classes are built before members, so store and gateway exist when window is constructed
// from them.
struct Rig : GatewayRig {
    SMSMain window{store.context(), gateway};

    // findChild gives nullptr for an unknown name, so every name a test passes must exist.
    QAction* item(const char* name) {
        return window.findChild<QAction*>(QString::fromLatin1(name));
    }
    QString label(const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
};

// "caption" for items, "-" for separators, in menu order.
QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

class TestSMSMain : public QObject {
    Q_OBJECT
private slots:
    void menusInTheirOrder();
    void startUpWithoutPortRow();
    void captionAndMemberRegistration_data();
    void captionAndMemberRegistration();
    void autoReplySwitch();
    void helpText();
    void labelsFollowTheGateway();
    void closingEndsTheProgramWithEveryWindow();
    void settingWindowsOpenOnce_data();
    void settingWindowsOpenOnce();
    void savedPortSettingMakesDeviceSettingAvailable();
    void aboutNamesTheProgramAndItsLicences();
};

void TestSMSMain::menusInTheirOrder() {
    Rig rig;
    const QList<QAction*> top = rig.window.menuBar()->actions();
    QStringList titles;
    for (const QAction* action : top)
        titles.append(action->text());
    QCOMPARE(titles, QStringList({"Setting", "Service", "Reports", "Help"}));
    QCOMPARE(Captions(top[0]->menu()),
             QStringList({"Device Setting", "Database Setting", "-", "Recharge Card Entry", "-",
                          "Key Person Setting"}));
    QCOMPARE(Captions(top[1]->menu()),
             QStringList({"Member Registration", "Telvora", "Auto Reply On"}));
    QCOMPARE(Captions(top[2]->menu()), QStringList({"Auto Reply Reports"}));
    QCOMPARE(Captions(top[3]->menu()), QStringList({"About Us", "Help"}));
    // Auto Reply Reports starts disabled, and auto reply starts switched on.
    QVERIFY(!rig.item("MnuAutoReport")->isEnabled());
    QVERIFY(rig.item("MnuAutoReply")->isChecked());
}

void TestSMSMain::startUpWithoutPortRow() {
    Rig rig;
    // The link is closed and refuses to reopen, so load cannot open the port. Device Setting is
    // disabled first, to show that load enables it again so the port can be set.
    rig.link->close();
    rig.link->refuseOpen(true);
    rig.item("MnuDeviceSetting")->setEnabled(false);
    rig.window.load();
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown[0].icon, Dialogs::Icon::Critical);
    const QString box = rig.dialogs.shown[0].text;
    QVERIFY2(box.startsWith("8002: "), qPrintable(box));
    // The status line shows the same description, closed by a full stop.
    QCOMPARE(rig.label("LblMessage"), box.mid(6) + u'.');
    QVERIFY(rig.item("MnuDeviceSetting")->isEnabled());
    // The gateway's timer runs even though the port failed to open.
    QVERIFY(rig.gateway.timerActive());
}

void TestSMSMain::captionAndMemberRegistration_data() {
    // An invalid QVariant means no Settings row is inserted. A null QString variant means a row
    // with a NULL login. Only the cooperative login, in any letter case, shows member
    // registration.
    QTest::addColumn<QVariant>("login");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("registration");
    QTest::newRow("no settings row") << QVariant() << "Telvora: [From: Quorvex]" << false;
    QTest::newRow("null login") << QVariant(QMetaType::fromType<QString>())
                                << "Telvora: [From: Quorvex]" << false;
    QTest::newRow("cooperative") << QVariant(QStringLiteral("Zek")) << "Telvora: [Head Office]"
                                 << true;
    QTest::newRow("cooperative in lower case")
        << QVariant(QStringLiteral("zek")) << "Telvora: [Head Office]" << true;
    QTest::newRow("school") << QVariant(QStringLiteral("SMS")) << "Telvora: [Head Office]" << false;
}

void TestSMSMain::captionAndMemberRegistration() {
    QFETCH(QVariant, login);
    QFETCH(QString, caption);
    QFETCH(bool, registration);
    Rig rig;
    if (login.isValid())
        RunStatement(rig.store.db(),
                     "insert into Settings (Login, Server, [Database], UserName, Password, Office) "
                     "values (?, 's', 'd', 'u', 'p', 'Head Office')",
                     {login});
    // A port row is stored and the link closed, so load finds a port setting and reports the
    // connection ready.
    rig.store.setPort(1, "/dev/null-modem");
    rig.link->close();
    rig.window.load();
    QCOMPARE(rig.window.windowTitle(), caption);
    QCOMPARE(rig.item("MnuCustomer")->isVisible(), registration);
    QCOMPARE(rig.label("LblMessage"), QStringLiteral("Connection Ready."));
    QVERIFY(rig.dialogs.shown.isEmpty()); // an empty modem application path says nothing
}

void TestSMSMain::autoReplySwitch() {
    Rig rig;
    QAction* item = rig.item("MnuAutoReply");
    const QList<QPair<bool, QString>> expected = {
        {false, "Auto Reply On"}, {true, "Auto Reply Off"}, {false, "Auto Reply On"}};
    // Each trigger flips the check, the caption and the gateway's auto reply together, starting
    // from on.
    for (const auto& [checked, caption] : expected) {
        item->trigger();
        QCOMPARE(item->isChecked(), checked);
        QCOMPARE(item->text(), caption);
        QCOMPARE(rig.gateway.autoReply(), checked);
    }
}

void TestSMSMain::helpText() {
    Rig rig;
    rig.store.context().supportNumber = "01-5550123";
    rig.item("MnuHelp1")->trigger();
    QCOMPARE(rig.dialogs.shown.size(), 1);
    QCOMPARE(rig.dialogs.shown[0].icon, Dialogs::Icon::Information);
    const QString text = rig.dialogs.shown[0].text;
    const QStringList lines = text.split("\r\n");
    // Joined by "\r\n" with no trailing break, so splitting gives exactly 21 parts and no empty
    // last one.
    QCOMPARE(lines.size(), 21);
    QCOMPARE(lines[0], QStringLiteral("Port Setting"));
    QCOMPARE(lines[1], QString(18, u'-'));
    QCOMPARE(lines[6], QString(23, u'-'));
    QCOMPARE(lines[11], QString(22, u'-'));
    QCOMPARE(lines[14], QStringLiteral("DTR <YYYY.MM.DD> <A,B,C,D,S,L> for daily reports."));
    QCOMPARE(lines[17], QString(25, u'-'));
    QCOMPARE(lines[18], QStringLiteral("Call at: 01-5550123"));
    QCOMPARE(lines[20], QStringLiteral("Thanks for using Telvora."));
    QVERIFY(lines[4].isEmpty());
    QVERIFY(!text.endsWith("\r\n"));
}

void TestSMSMain::labelsFollowTheGateway() {
    Rig rig;
    // A fixed clock makes the time label predictable.
    rig.store.clock().set(QDateTime(QDate(2012, 3, 15), QTime(9, 8, 7)));
    rig.gateway.setAutoReply(false);
    rig.gateway.tick();
    QCOMPARE(rig.label("LblInbox"), QStringLiteral("Inbox (0)"));
    QCOMPARE(rig.label("LblOutbox"), QStringLiteral("Outbox (0)"));
    QCOMPARE(rig.label("LblTime"), QStringLiteral("09:08:07"));
    QCOMPARE(rig.label("LblMessage"), QStringLiteral("Searching SMS in Range..."));
}

void TestSMSMain::closingEndsTheProgramWithEveryWindow() {
    Rig rig;
    rig.window.show();
    rig.item("MnuTelvora")->trigger();
    QWidget* sms = rig.window.findChild<QWidget*>("SMS");
    QVERIFY(sms && sms->isVisible());
    QTimer::singleShot(0, &rig.window, &QWidget::close);
    QTimer::singleShot(3000, qApp, [] { QCoreApplication::exit(7); });
    // exec returns 0 only if closing the main window, with the child window still open, ends the
    // loop. Otherwise the fallback exits it with 7 three seconds later.
    QCOMPARE(QCoreApplication::exec(), 0);
}

void TestSMSMain::settingWindowsOpenOnce_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("device") << "MnuDeviceSetting"
                            << "DeviceSetting"
                            << "Device Setting";
    QTest::newRow("database") << "MnuDatabaseSetting"
                              << "SetDatabase"
                              << "Database Setting";
    QTest::newRow("key persons") << "MnuKeyperson"
                                 << "KeyPerson"
                                 << "Key Person Setting";
    QTest::newRow("about") << "Mnuabout"
                           << "AboutUs"
                           << "About Telvora";
}

// Modeless, and a second click brings the open window to the front instead of another one.
void TestSMSMain::settingWindowsOpenOnce() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    QFETCH(QString, caption);
    Rig rig;
    // A local address with a short wait, so the database window's server lookup ends quickly and
    // shows no box.
    rig.window.setServerBrowser({QHostAddress(QHostAddress::LocalHost), 9, 100});
    rig.window.show();
    rig.item(qPrintable(item))->trigger();
    auto* opened = rig.window.findChild<QWidget*>(window);
    QVERIFY(opened && opened->isVisible());
    QCOMPARE(opened->windowTitle(), caption);
    QVERIFY(opened->isWindow());
    QVERIFY(!opened->isModal());
    opened->showMinimized();
    // A second trigger while the window is minimized restores it and makes no new one.
    rig.item(qPrintable(item))->trigger();
    QCOMPARE(rig.window.findChildren<QWidget*>(window).size(), 1);
    QVERIFY(!opened->isMinimized());
    opened->close();
    // The window goes from the children only once the event loop has removed it, so QTRY waits up
    // to 1 s.
    QTRY_COMPARE_WITH_TIMEOUT(rig.window.findChildren<QWidget*>(window).size(), 0, 1000);
    // Once the old window is gone, the item makes a fresh one.
    rig.item(qPrintable(item))->trigger();
    QCOMPARE(rig.window.findChildren<QWidget*>(window).size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(rig.dialogs.shown.isEmpty(), 1000);
}

void TestSMSMain::savedPortSettingMakesDeviceSettingAvailable() {
    Rig rig;
    QAction* item = rig.item("MnuDeviceSetting");
    item->trigger();
    item->setEnabled(false); // as the timer leaves it after reopening the port
    auto* save = rig.window.findChild<QPushButton*>("CmdSave");
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(rig.dialogs.log(), QStringList{"info: Port Setting Saved."});
    // Saving the port setting enables Device Setting again.
    QVERIFY(item->isEnabled());
}

void TestSMSMain::aboutNamesTheProgramAndItsLicences() {
    Rig rig;
    rig.store.context().supportNumber = "01-5550123";
    rig.item("Mnuabout")->trigger();
    const QString text = rig.window.findChild<QLabel*>("LblAbout")->text();
    // The about text must hold the name, the version from the build macro, the support number and
    // each library's licence.
    for (const char* expected :
         {"Telvora", "Version " TELVORA_VERSION, "01-5550123", "GPL-3.0-or-later", "Qt 6",
          "LGPL-3.0", "OpenSSL 3", "Apache-2.0", "SQLite", "public domain", "unixODBC", "LGPL-2.1",
          "FreeTDS", "LGPL-2.0"})
        QVERIFY2(text.contains(QLatin1String(expected)), expected);
    auto* about = rig.window.findChild<QWidget*>("AboutUs");
    QTest::keyClick(about, Qt::Key_Escape);
    // Escape hides the about window.
    QVERIFY(!about->isVisible());
}

QTEST_MAIN(TestSMSMain)
#include "tst_smsmain.moc"
