#pragma once

#include "base/Worker.h"

#include <QStringList>
#include <QWidget>

struct AppContext;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeView;
class ReportModel;

// The student picker: the school's classes on the left, the students of the ticked classes with
// their numbers on the right; the ticked students' numbers go to the messaging window. The school
// database is read on the window's own worker.
class StudentBrowse : public QWidget {
    Q_OBJECT
public:
    explicit StudentBrowse(AppContext& ctx, QWidget* parent = nullptr);
    ~StudentBrowse() override;

    // The window's load: the classes, read in the background.
    void load();

    void LoadClass();
    void MakeColumn();
    void LoadStudents();

    void List1_Click();
    void Check1_Click();
    void CmdShow_Click();
    void CmdSubmit_Click();

    // The names of the ticked classes, in list order.
    const QStringList& classFilter() const { return classes_; }
    // A read of the school database is under way.
    bool busy() const { return job_.active(); }

signals:
    void mobilesSubmitted(const QString& numbers);
    // The classes or the students have come (or their read failed).
    void loaded();

private:
    void build();
    void failed(const AppError& error);
    void setAllClasses(bool ticked);

    AppContext& ctx_;
    Worker worker_;
    JobHandle job_;
    QStringList classes_;

    QListWidget* List1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* CmdShow = nullptr;
    QTreeView* ListView1 = nullptr;
    ReportModel* rows_ = nullptr;
    QPushButton* CmdSubmit = nullptr;
};
