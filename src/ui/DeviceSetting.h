#pragma once

#include "store/SettingsRows.h"

#include <QList>
#include <QWidget>

struct AppContext;
class Gateway;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The device settings window: the office's modems, one PortSetting row each, listed, added and
// removed; for the modem chosen in the list, its serial port (by number, or by a device of the
// system's list, which wins), the modem vendor's application and a test of the connection on
// that modem's port; and the PortSetting rows.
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
    void LstModems_Select(int row);
    void CmdAdd_Click();
    void CmdRemove_Click();

signals:
    // PortSetting was saved: the main window's Device Setting item is available again.
    void portSettingSaved();

private:
    void build();
    // The editor's fields into the chosen row, and a row into them.
    void keepEditor();
    void showPin(const PortSettingRow& row);
    void showRow(int row);
    void listRows();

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
    QTreeWidget* LstModems = nullptr;
    QPushButton* CmdAdd = nullptr;
    QPushButton* CmdRemove = nullptr;
    QList<PortSettingRow> rows_; // as the window holds them until saved; never empty
    int chosen_ = 0;             // the row in the editor
};
