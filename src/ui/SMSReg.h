#pragma once

#include "accounting/MemberServices.h"
#include "base/Worker.h"

#include <QWidget>

struct AppContext;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Member registration: finds a cooperative member by number or name, shows the member's active
// deposit and loan accounts and service settings, stores which auto-reply services the member may
// use with which number and charges, and can queue the message that explains the service. Every
// read and write of the books runs on the window's own worker.
class SMSReg : public QWidget {
    Q_OBJECT
public:
    explicit SMSReg(AppContext& ctx, QWidget* parent = nullptr);
    ~SMSReg() override;

    // The opening: the accounting connection is tried in the background; a failure is shown.
    void load();

    void loadNameN(const QString& StrText);
    void loadNameT(const QString& StrText);
    void LoadDetails(qint64 LngMCode);

    void TxtSearch_KeyPress(int& KeyAscii);
    void TxtSearch_Change();
    void TxtSearch_KeyDown(int key);
    void LstSearch_Click();
    void CmdUpdate_Click();

    // The numeric-search flag the last key press set.
    bool numericSearch() const { return numeric_; }
    // A read or write of the books is under way.
    bool busy() const { return !worker_.idle(); }
    // The account codes of the member last loaded, joined by ", ".
    QString accountList() const { return accounts_; }

signals:
    // A search, a member's details or an update has come back (or failed).
    void settled();

private:
    void build();
    QGroupBox* buildServices();
    QGroupBox* buildCharges();
    void wire();
    void showMembers(const QList<MemberName>& members);
    void showDetails(const MemberServices& member);
    void updated(const ServiceChoice& choice, const QString& name);
    void failed(const AppError& error);
    void search(std::function<QList<MemberName>(const AccountingSession&)> find);

    AppContext& ctx_;
    Worker worker_;
    JobHandle searching_;
    JobHandle details_;
    bool numeric_ = false;
    QString accounts_;

    QLabel* Label5 = nullptr;
    QListWidget* LstSearch = nullptr;
    QListWidget* LstMCode = nullptr;
    QLineEdit* TxtSearch = nullptr;
    QLabel* Label6 = nullptr;
    QListWidget* LstDetails = nullptr;
    QLineEdit* TxtMobile = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* ChBal = nullptr;
    QCheckBox* ChMini = nullptr;
    QCheckBox* ChAC = nullptr;
    QCheckBox* ChRecharge = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLineEdit* TxtPerSMS = nullptr;
    QLineEdit* TxtAnual = nullptr;
    QCheckBox* ChUse = nullptr;
    QPushButton* CmdUpdate = nullptr;
};
