#pragma once

#include <QWidget>

struct AppContext;
class Gateway;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The device settings window: the modem's serial port (by number, or by a device of the system's
// list, which wins), the modem vendor's application, a test of the connection on the gateway's
// port, and the PortSetting row.
class DeviceSetting : public QWidget {
    Q_OBJECT
public:
    DeviceSetting(AppContext& ctx, Gateway& gateway, QWidget* parent = nullptr);

    // The window's load: the stored port, device and application, and the system's ports.
    void load();

    void CmdExE_Click();
    void CmdRun_Click();
    void CmdTest_Click();
    void CmdSave_Click();
    void CmdRefresh_Click();
    void LstPorts_ItemClick(const QTreeWidgetItem* item);

signals:
    // PortSetting was saved: the main window's Device Setting item is available again.
    void portSettingSaved();

private:
    void build();

    AppContext& ctx_;
    Gateway& gateway_;
    QComboBox* TxtPort = nullptr;
    QComboBox* TxtModem = nullptr;
    QLineEdit* TxtPortName = nullptr;
    QTreeWidget* LstPorts = nullptr;
    QPushButton* CmdRefresh = nullptr;
    QLineEdit* TxtApp = nullptr;
    QPushButton* CmdExE = nullptr;
    QPushButton* CmdRun = nullptr;
    QLineEdit* TxtPin = nullptr; // the SIM's PIN: typed, stored protected, never shown
    QPushButton* CmdTest = nullptr;
    QPushButton* CmdSave = nullptr;
};
