/*
 * Builds the messaging main window: a tab strip with the New tab and one tab per mailbox, in
 * TabMailboxes order, then the menus and the connections of each tab. load reads the settings and
 * either opens or releases the accounting connection on the window's own worker. Picker windows
 * are made through ShowOnce and pass chosen mobile numbers back through setMobileNumbers. The
 * ageing-loan picker is reached through the pickerWanted signal and openLoanReport. Switching to a
 * mailbox tab loads that mailbox.
 */
#include "ui/SMS.h"

#include "accounting/AccountingConnection.h"
#include "base/WorkerCalls.h"
#include "gateway/AppContext.h"
#include "gateway/Gateway.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/FocusHooks.h"
#include "ui/GetKeyPerson.h"
#include "ui/KeyFilters.h"
#include "ui/KeyPress.h"
#include "ui/LoanAgeingForm.h"
#include "ui/LedgerDetails.h"
#include "ui/StudentBrowse.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <utility>

namespace {

// The tabs in strip order, with their captions.
const char* const TabCaptions[] = {
    "..::  New  ::..",
    "..:: Received ::..",
    "..::  Sent  ::..",
    "..::  Draft  ::..",
};
constexpr int NewTab = 0;
// Mailbox i sits on tab i + 1 and takes caption i + 1, so this array and TabCaptions must stay in
// the same order.
constexpr Mailbox TabMailboxes[] = {Mailbox::Received, Mailbox::Sent, Mailbox::Drafts};

} // namespace

SMS::SMS(AppContext& ctx, Gateway& gateway, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), gateway_(gateway),
      books_(new Worker(QStringLiteral("messaging window"), this)) {
    setObjectName(QStringLiteral("SMS"));
    setWindowTitle(QStringLiteral("Telvora"));
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    XTab1 = new QTabWidget(this);
    XTab1->setObjectName(QStringLiteral("XTab1"));
    XTab1->addTab(buildNewTab(), QString::fromLatin1(TabCaptions[NewTab]));
    for (std::size_t i = 0; i < std::size(TabMailboxes); ++i)
        XTab1->addTab(buildMailboxTab(TabMailboxes[i]), QString::fromLatin1(TabCaptions[i + 1]));
    setCentralWidget(XTab1);
    buildMenus();
    // Wiring comes after the tabs are built, because it connects the controls that buildNewTab and
    // buildMailboxTab create.
    wireNewTab();
    for (const Mailbox box : TabMailboxes)
        wireMailbox(box);
    connect(XTab1, &QTabWidget::currentChanged, this, &SMS::XTab1_Click);
    connect(this, &SMS::pickerWanted, this, &SMS::openLoanReport);
    connect(&gateway_, &Gateway::messagesStored, this, &SMS::ReceivedArrived);
    setFixedSize(660, 500);
}

void SMS::wireNewTab() {
    connect(Option1, &QRadioButton::clicked, this, &SMS::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &SMS::Option2_Click);
    connect(CmdBrowse, &QPushButton::clicked, this, &SMS::CmdBrowse_Click);
    connect(CmdSend, &QPushButton::clicked, this, &SMS::CmdSend_Click);
    OnKeyPress(TxtMobile, [this](int& key) { TxtMobile_KeyPress(key); });
    OnLostFocus(TxtMobile, [this] { TxtMobile_LostFocus(); });
    InstallQuoteKeyFilter(TxtName);
}

void SMS::wireMailbox(Mailbox box) {
    MailboxTab& controls = tab(box);
    connect(controls.list, &QTreeWidget::itemClicked, this,
            [this, box](const QTreeWidgetItem* item) { ListView_ItemClick(box, item); });
    // A row chosen with the keys (or found by a search) is as current as one clicked.
    connect(controls.list, &QTreeWidget::itemSelectionChanged, this, [this, box] {
        const QList<QTreeWidgetItem*> chosen = tab(box).list->selectedItems();
        if (!chosen.isEmpty())
            ListView_ItemClick(box, chosen.first());
    });
    OnKeyPress(controls.search, [this, box](int& key) { TxtSearch_KeyPress(box, key); });
    // The action button replies for Received, replies to a sent message for Sent, and deletes for
    // Drafts; box is captured by value, so each tab keeps its own.
    const auto action = box == Mailbox::Received ? &SMS::CmdReply_Click
                        : box == Mailbox::Sent   ? &SMS::CmdReplySent_Click
                                                 : &SMS::CmdDelete_Click;
    connect(controls.action, &QPushButton::clicked, this, action);
    // A double click replies; the draft list has no double-click action.
    if (box != Mailbox::Drafts)
        connect(controls.list, &QTreeWidget::itemDoubleClicked, this, action);
    else
        OnKeyDown(controls.list, [this](int key) {
            // In the draft list, the Delete key does what the button does.
            if (key == Qt::Key_Delete)
                CmdDelete_Click();
        });
}

void SMS::load() {
    // The store connection opened at start-up stays: reopening the same SQLite file gains nothing.
    // A login to a server that does not answer takes seconds: it waits on the worker.
    Guarded(this, [this] {
        // The settings are read on the interface thread, and copies go into the job, so the worker
        // reads no shared state.
        const bool configured = ctx_.readSettings();
        CallOnWorker<bool>(
            *books_,
            [configured, config = ctx_.config, name = ctx_.accountingConnection](JobControl& job) {
                // Without stored settings, the worker's connection is released instead of opened;
                // the job has no result callback, and only an error is reported.
                if (configured)
                    ConnectAccounting(config, job.connection(name));
                else
                    ReleaseAccountingConnection(job.connection(name));
                return configured;
            },
            {},
            [this](const JobEnd& end) {
                if (end.error)
                    Dialogs::current().critical(this, end.error->text());
            });
    });
    MakeColumn();
}

// The operator starts with the number.
void SMS::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // std::exchange returns the old flag, so the number box takes focus only on the first show.
    if (!std::exchange(shown_, true))
        TxtMobile->setFocus();
}

void SMS::setMobileNumbers(const QString& numbers) {
    TxtMobile->setText(numbers);
}

void SMS::XTab1_Click(int tab) {
    // Tab 0 (New) and an index of -1 load nothing; tab 3, for example, loads TabMailboxes[2], the
    // drafts.
    if (tab > NewTab && tab <= static_cast<int>(std::size(TabMailboxes)))
        loadMailbox(TabMailboxes[tab - 1]);
}

void SMS::openLoanReport(Picker picker) {
    if (picker != Picker::AgeingLoan)
        return;
    ShowOnce(loanReport_, [this] {
        // The loan report window also needs the gateway, so it is built here instead of through
        // showPicker.
        auto* window = new LoanAgeingForm(ctx_, gateway_, this);
        connect(window, &LoanAgeingForm::mobilesSubmitted, this, &SMS::setMobileNumbers);
        window->load();
        return window;
    });
}

template <typename Window> void SMS::showPicker(QPointer<Window>& open) {
    ShowOnce(open, [this] {
        auto* window = new Window(ctx_, this);
        connect(window, &Window::mobilesSubmitted, this, &SMS::setMobileNumbers);
        // The requires-expression calls load only for window types that have one.
        if constexpr (requires { window->load(); })
            window->load();
        return window;
    });
}

void SMS::openPicker(Picker picker) {
    switch (picker) {
    case Picker::Members:
        return showPicker(members_);
    case Picker::Students:
        return showPicker(students_);
    case Picker::Groups:
        return showPicker(groups_);
    case Picker::AgeingLoan:
        // The ageing-loan picker is opened through the pickerWanted signal, which the constructor
        // connects to openLoanReport.
        emit pickerWanted(picker);
        return;
    }
}
