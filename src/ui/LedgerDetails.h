#pragma once

#include "base/Worker.h"

#include <QMainWindow>

struct AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;
class ReportModel;

// The member picker: the cooperative's members (all, or those with share or deposit accounts;
// those with a usable number and their totals, or everyone) in a list with a check box on each
// row, whose ticked numbers go to the messaging window. The list is read on the window's own
// worker and filled in batches as the rows come, so a long list never holds up the window.
class LedgerDetails : public QMainWindow {
    Q_OBJECT
public:
    explicit LedgerDetails(AppContext& ctx, QWidget* parent = nullptr);
    ~LedgerDetails() override;

    void MakeColumn();
    void LoadData();
    // The list is being read.
    bool loading() const { return loading_.active(); }

    void CmdShow_Click();
    void CmdPrint_Click();
    void Check1_Click();
    void CmdApply_Click();
    void Mnucopy_Click();
    void TxtSearch_KeyPress(int& KeyAscii);

signals:
    // The ticked members' numbers, joined by ","; the picker closes after.
    void mobilesSubmitted(const QString& numbers);
    // The list has been read to its end (or failed, or was cancelled).
    void loaded();

private:
    void build();
    void buildMenu();
    void wire();
    QStringList previewCaptions() const;

    AppContext& ctx_;
    Worker worker_;
    JobHandle loading_;

    QCheckBox* ChShare = nullptr;
    QCheckBox* ChDeposit = nullptr;
    QCheckBox* ChMobile = nullptr;
    QPushButton* CmdShow = nullptr;
    QPushButton* CmdPrint = nullptr;
    QTreeView* ListView1 = nullptr;
    ReportModel* rows_ = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* CmdApply = nullptr;
    QLabel* LblSearch = nullptr;
    QLineEdit* TxtSearch = nullptr;
    QMenu* MnuData = nullptr;
};
