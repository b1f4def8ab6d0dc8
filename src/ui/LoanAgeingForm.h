#pragma once

#include "base/Worker.h"
#include "loans/LoanState.h"

#include <QMainWindow>
#include <QStringList>
#include <optional>

struct AppContext;
class Gateway;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// One result of the loan report's job: a row, or the name of the account whose computation failed.
struct LoanReportItem {
    QStringList cells;
    std::optional<QString> problem;
};

// The loan report window: lists the borrowers of the loan ledger with what they owe as of a date,
// hands their mobile numbers to the messaging window or queues each ticked borrower a reminder.
// Everything that reads the books runs on the window's workers: the report on one, with its rows
// shown as they come, its progress and a Cancel; the search lists and look-ups on another, so
// that they stay quick while a report runs. Every control's object name is its name on the form.
class LoanAgeingForm : public QMainWindow {
    Q_OBJECT
public:
    LoanAgeingForm(AppContext& ctx, Gateway& gateway, QWidget* parent = nullptr);
    ~LoanAgeingForm() override;

    // The window's opening, on the worker: the financial year in use and the loan settings, then
    // the group list; when they are read, the date box gets today's date and the report its
    // columns. A failure is shown and leaves those unset.
    void load();

    // A report is being built.
    bool running() const { return report_.active(); }

    void TxtLGroup_Change();
    void TxtName_Change();
    void TxtLGroup_LostFocus();
    void TxtName_LostFocus();
    void TxtCDate_LostFocus();
    void CmdShow_Click();
    void CmdCancel_Click();
    void Check1_Click(bool ticked);
    void CmdApply_Click();
    void CmdSend_Click();
    void TxtSearch_KeyPress(int& KeyAscii);
    void MnuExportTo_Click();

    void MakeColumn();
    // Builds the report of a group and an account (0: any) on the worker.
    void LoadAgeing(qint32 LngGcode, qint64 LngCode);

signals:
    // "&Submit Mobile Number": the ticked valid numbers joined by ",".
    void mobilesSubmitted(const QString& numbers);
    // The settings and the group list have been read (or failed to be).
    void loaded();
    // A report has ended: complete, cancelled or stopped by a problem.
    void reportEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a search list box needs: its text box, its list, what fills it, and the hidden label
    // its chosen id goes to.
    struct SearchBox {
        QLineEdit* box = nullptr;
        QListWidget* list = nullptr;
        QLabel* id = nullptr;
        int generation = 0; // of the latest refill asked for; older answers are dropped
    };

    void build();
    void buildMenus();
    void wire();
    void wireSearchBox(SearchBox& s, void (LoanAgeingForm::*change)(),
                       void (LoanAgeingForm::*lostFocus)());
    QLayout* buildTop();
    QLayout* buildBottom();

    // Refills a search list from the books; shows it with the match current unless keepHidden.
    void refill(SearchBox& s, bool keepHidden);
    void leave(SearchBox& s, const QString& table, const QString& idColumn, int digits);
    // A look-up of the lists worker has ended; Show waits until none is outstanding.
    void lookupDone();
    void showWhenLookedUp();

    void startReport(qint32 group, qint64 account);
    void addItems(const QList<LoanReportItem>& items);
    void reportFinished(const JobEnd& end);
    void setRunning(bool running);
    QList<QStringList> tickedRows() const;

    AppContext& ctx_;
    Gateway& gateway_;
    Worker* reports_ = nullptr; // the report
    Worker* lookups_ = nullptr; // opening, search lists, ids
    JobHandle report_;
    LoanState loans_; // the settings and the year read at opening
    int lookupsOutstanding_ = 0;
    bool showWanted_ = false;
    bool counting_ = false; // the running report counts its computed rows in the caption
    int listed_ = 0;
    QString caption_;
    std::optional<QString> problem_;

    SearchBox groups_;
    SearchBox names_;
    QLabel* LblLGroup = nullptr;
    QLineEdit* TxtLGroup = nullptr;
    QListWidget* LstLGroup = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TxtName = nullptr;
    QListWidget* LstName = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TxtCDate = nullptr;
    QCheckBox* ChValid = nullptr;
    QPushButton* CmdShow = nullptr;
    QPushButton* CmdCancel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton* CmdApply = nullptr;
    QPushButton* CmdSend = nullptr;
    QLabel* LblSearch = nullptr;
    QLineEdit* TxtSearch = nullptr;
    QLabel* LblGcode = nullptr;
    QLabel* LblAccode = nullptr;
};
