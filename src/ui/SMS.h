#pragma once

#include "ui/MailboxRows.h"

#include <QMainWindow>
#include <QPointer>
#include <array>

struct AppContext;
class Gateway;
class LoanAgeingForm;
class GetKeyPerson;
class LedgerDetails;
class StudentBrowse;
class Worker;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The messaging window: composes messages into the Send queue (New tab) and shows the received,
// sent and draft messages. Every control's object name is its name on the form.
class SMS : public QMainWindow {
    Q_OBJECT
public:
    // The recipient pickers this window opens.
    enum class Picker { Members, AgeingLoan, Students, Groups };
    Q_ENUM(Picker)

    // Messages go into the store of the context; the gateway's main timer is stopped and
    // restarted around queueing.
    SMS(AppContext& ctx, Gateway& gateway, QWidget* parent = nullptr);

    // The window's load: the settings read again and the accounting connection opened on the
    // window's worker thread (a failure is shown when it comes, the window opens all the same),
    // and the mailbox columns. The store connection opened at start-up is kept.
    void load();

    // A picker's comma-joined numbers replace what Mobile No holds (empty empties it).
    void setMobileNumbers(const QString& numbers);

    // Opens the picker, or brings it to the front when it is open. The pickers belong to this
    // window and close with it. The loan report is opened by whoever listens to pickerWanted.
    void openPicker(Picker picker);

    // The serial of the mailbox row last clicked, 0 for none.
    qint32 currentSerial() const { return current_; }

    // New tab.
    void Option1_Click();
    void Option2_Click();
    void TxtMobile_KeyPress(int& KeyAscii);
    void TxtMobile_LostFocus();
    // The text changed: how many messages it will take, as the sender will cut it.
    void TxtMsg_Change();
    void CmdBrowse_Click();
    void CmdSend_Click();

    // Mailboxes.
    void XTab1_Click(int tab);
    void MakeColumn();
    void LoadReceived();
    void LoadSend();
    void LoadDrafts();
    void ListView_ItemClick(Mailbox box, const QTreeWidgetItem* item);
    void CmdReply_Click();
    void CmdReplySent_Click();
    void CmdDelete_Click();
    void CmdExport_Click(Mailbox box);
    void TxtSearch_KeyPress(Mailbox box, int& KeyAscii);
    // Messages stored since the Received list was filled are added to it while it is shown.
    void ReceivedArrived();

signals:
    // The loan report ("From Ageing Loan") should open; the other pickers open here.
    void pickerWanted(SMS::Picker picker);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct MailboxTab {
        QTreeWidget* list = nullptr;
        QPlainTextEdit* text = nullptr;
        QLineEdit* search = nullptr;
        QPushButton* action = nullptr;
    };

    QWidget* buildNewTab();
    QWidget* buildMailboxTab(Mailbox box);
    void buildMenus();
    void wireNewTab();
    void wireMailbox(Mailbox box);
    MailboxTab& tab(Mailbox box) { return boxes_[static_cast<std::size_t>(box)]; }

    void loadMailbox(Mailbox box);
    // A column of the mailbox's row last clicked.
    QString lookup(Mailbox box, const char* column) const;
    void replyTo(const QString& mobile, const QString& text);
    void sendToMany(const QString& mobiles);
    void sendToOne(const QString& mobile);
    bool queue(const QStringList& numbers);
    void finishSend();
    QMenu* browseMenu() const;
    // "From Ageing Loan": the loan report window, whose numbers go to Mobile No.
    void openLoanReport(SMS::Picker picker);
    // Shows the picker, made and wired to hand its numbers to Mobile No when none is open.
    template <typename Window> void showPicker(QPointer<Window>& open);

    AppContext& ctx_;
    Gateway& gateway_;
    Worker* books_ = nullptr; // reads the accounting database off the interface thread
    qint32 current_ = 0;
    bool shown_ = false; // the window has been on screen

    QTabWidget* XTab1 = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QPushButton* CmdBrowse = nullptr;
    QLineEdit* TxtMobile = nullptr;
    QLineEdit* TxtName = nullptr;
    QPlainTextEdit* TxtMsg = nullptr;
    QLabel* LblCount = nullptr; // how many messages the text takes
    QPushButton* CmdSend = nullptr;
    QMenu* MnuZEK = nullptr;
    QMenu* MnuSchool = nullptr;
    std::array<MailboxTab, 3> boxes_;
    QPointer<LoanAgeingForm> loanReport_;
    QPointer<LedgerDetails> members_;
    QPointer<StudentBrowse> students_;
    QPointer<GetKeyPerson> groups_;
};
