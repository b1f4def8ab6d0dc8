#pragma once

#include <QMainWindow>
#include <QPointer>

struct AppContext;
class Gateway;
class QAction;
class QLabel;
class QMenu;
class SMS;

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

    AppContext& ctx_;
    Gateway& gateway_;
    QLabel* LblTime = nullptr;
    QLabel* LblInbox = nullptr;
    QLabel* LblOutbox = nullptr;
    QLabel* LblMessage = nullptr;
    QAction* MnuDeviceSetting = nullptr;
    QAction* MnuCustomer = nullptr;
    QAction* MnuAutoReply = nullptr;
    QPointer<SMS> sms_; // the messaging window while it is open
};
