#pragma once

#include "accounting/ServerBrowser.h"

#include <QMainWindow>
#include <QPointer>

struct AppContext;
class AboutUs;
class DeviceSetting;
class Gateway;
class KeyPerson;
class ModemStateView;
class QAction;
class QLabel;
class QMenu;
class SetDatabase;
class SMS;
class SMSReg;

// The main window: a view of the gateway of the context's office, and the menus that open every
// other window.
class SMSMain : public QMainWindow {
    Q_OBJECT
public:
    SMSMain(AppContext& ctx, Gateway& gateway, QWidget* parent = nullptr);

    // The window's load: centre it, then the gateway's start-up with the caption and menus.
    void load();

    Gateway& gateway() { return gateway_; }

    void MnuAutoReply_Click();
    void MnuHelp1_Click();
    void MnuTelvora_Click();
    void MnuCustomer_Click();
    void MnuDeviceSetting_Click();
    void MnuDatabaseSetting_Click();
    void MnuKeyperson_Click();
    void Mnuabout_Click();

    // Where the database settings window asks for SQL Server instances (tests: a host of their
    // own instead of the whole network).
    void setServerBrowser(const BrowserQuery& query) { browser_ = query; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildLabels();
    void buildMenus();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption);
    void centre();
    void present();
    void showStatus(const QString& text, int pointSize);
    void showModems();

    AppContext& ctx_;
    Gateway& gateway_;
    QLabel* LblTime = nullptr;
    QLabel* LblInbox = nullptr;
    QLabel* LblOutbox = nullptr;
    QLabel* LblMessage = nullptr;
    QLabel* LblModems = nullptr; // a line per modem, when there are several
    ModemStateView* modemState_ = nullptr;
    QAction* MnuDeviceSetting = nullptr;
    QAction* MnuCustomer = nullptr;
    QAction* MnuAutoReply = nullptr;
    // The windows of the menus while they are open.
    QPointer<SMS> sms_;
    QPointer<SMSReg> registration_;
    QPointer<DeviceSetting> deviceSetting_;
    QPointer<SetDatabase> setDatabase_;
    QPointer<KeyPerson> keyPerson_;
    QPointer<AboutUs> about_;
    BrowserQuery browser_;
};
