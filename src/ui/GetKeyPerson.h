#pragma once

#include <QWidget>

struct AppContext;
class QCheckBox;
class QListWidget;
class QPushButton;
class QTreeView;
class ReportModel;

// The group picker: the one group "Key Person" and, on Show Details, the office's key persons with
// a usable number, in name order; the ticked persons' numbers go to the messaging window. It
// reads only the local store.
class GetKeyPerson : public QWidget {
    Q_OBJECT
public:
    explicit GetKeyPerson(AppContext& ctx, QWidget* parent = nullptr);

    void load();
    void LoadClass();
    void MakeColumn();
    void LoadStudents();

    void CmdShow_Click();
    void Check2_Click();
    void CmdSubmit_Click();

signals:
    void mobilesSubmitted(const QString& numbers);

private:
    void build();

    AppContext& ctx_;
    QListWidget* List1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* CmdShow = nullptr;
    QTreeView* ListView1 = nullptr;
    ReportModel* rows_ = nullptr;
    QCheckBox* Check2 = nullptr;
    QPushButton* CmdSubmit = nullptr;
};
