// The messaging window's controls and menus, laid out as the operator sees them.
#include "ui/Controls.h"
#include "ui/ReportList.h"
#include "ui/SMS.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <limits>
#include <optional>

namespace {

// The controls of one mailbox tab, by their names on the form.
struct MailboxNames {
    Mailbox box;
    const char* list;
    const char* text;
    const char* search;
    const char* action;
    const char* actionCaption;
    const char* exportButton;
};

// Each mailbox has one row here, and NamesOf finds it by scanning, so row order does not matter.
// The Received and Sent action buttons reply, while the Drafts one deletes.
const MailboxNames MailboxControls[] = {
    {Mailbox::Received, "ListView1", "TxtRText", "TxtReceived", "CmdReply", "Reply",
     "CmdExportReceive"},
    {Mailbox::Sent, "ListView2", "TxtStext", "TxtSent", "CmdReplySent", "Reply", "CmdExportSent"},
    {Mailbox::Drafts, "ListView3", "TxtDText", "TxtDrafts", "CmdDelete", "Delete",
     "CmdExportDraft"},
};

// If a box has no row, the Received names are returned, so such a tab would carry the Received
// object names.
const MailboxNames& NamesOf(Mailbox box) {
    for (const MailboxNames& names : MailboxControls)
        if (names.box == box)
            return names;
    return MailboxControls[0];
}

QLabel* Caption(const QString& text, QWidget* parent) {
    return new QLabel(text, parent);
}

} // namespace

// Builds the New tab and sets the member pointers that the New-tab handlers use, so it must run
// before any of them. Single starts checked and Browse starts disabled.
QWidget* SMS::buildNewTab() {
    auto* page = new QWidget(XTab1);
    Option1 = Named<QRadioButton>("Option1", page);
    Option1->setText(QStringLiteral("Single"));
    Option1->setChecked(true);
    Option2 = Named<QRadioButton>("Option2", page);
    Option2->setText(QStringLiteral("Multiple"));
    CmdBrowse = Named<QPushButton>("CmdBrowse", page);
    CmdBrowse->setText(QStringLiteral("Browse"));
    // Only Option2_Click enables Browse. Option1_Click leaves it as it is.
    CmdBrowse->setEnabled(false);
    TxtMobile = Named<QLineEdit>("TxtMobile", page);
    // A picker may hand over thousands of numbers; a line box holds 32767 characters by default.
    TxtMobile->setMaxLength(std::numeric_limits<int>::max());
    TxtName = Named<QLineEdit>("TxtName", page);
    TxtMsg = Named<QPlainTextEdit>("TxtMsg", page);
    TxtMsg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtMsg->setTabChangesFocus(true);
    // LblCount must exist before TxtMsg_Change runs two lines below, because the handler writes to
    // it.
    LblCount = Named<QLabel>("LblCount", page);
    connect(TxtMsg, &QPlainTextEdit::textChanged, this, &SMS::TxtMsg_Change);
    // The first call gives the empty text an empty count label.
    TxtMsg_Change();
    CmdSend = Named<QPushButton>("CmdSend", page);
    CmdSend->setText(QStringLiteral("Send"));
    // A click must take the focus on every platform, so Mobile No is cleaned before Send runs.
    CmdSend->setFocusPolicy(Qt::StrongFocus);

    // The stretch pushes Browse to the right of the two options. Row 4, the message box, takes all
    // extra height through setRowStretch.
    auto* options = new QHBoxLayout;
    options->addWidget(Option1);
    options->addWidget(Option2);
    options->addStretch(1);
    options->addWidget(CmdBrowse);
    auto* grid = new QGridLayout(page);
    grid->addLayout(options, 0, 0, 1, 2);
    grid->addWidget(Caption(QStringLiteral("Mobile No:"), page), 1, 0);
    grid->addWidget(TxtMobile, 1, 1);
    grid->addWidget(Caption(QStringLiteral("Sent to:"), page), 2, 0);
    grid->addWidget(TxtName, 2, 1);
    grid->addWidget(Caption(QStringLiteral("Text Message"), page), 3, 0);
    grid->addWidget(LblCount, 3, 1, Qt::AlignRight);
    grid->addWidget(TxtMsg, 4, 0, 1, 2);
    grid->addWidget(CmdSend, 5, 1, Qt::AlignRight);
    grid->setRowStretch(4, 1);
    return page;
}

// Fills this box's slot in boxes_, so later handlers reach the controls through tab(box). The
// action button stays disabled until a row is clicked. The Export button is not stored; its lambda
// captures box, so each tab exports its own list.
QWidget* SMS::buildMailboxTab(Mailbox box) {
    const MailboxNames& names = NamesOf(box);
    auto* page = new QWidget(XTab1);
    MailboxTab& controls = tab(box);
    controls.list = Named<QTreeWidget>(names.list, page);
    SetUpReportList(controls.list);
    controls.text = Named<QPlainTextEdit>(names.text, page);
    controls.text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The message pane has a fixed height, so the list above takes all the room that the stretch
    // gives.
    controls.text->setFixedHeight(72);
    controls.search = Named<QLineEdit>(names.search, page);
    controls.action = Named<QPushButton>(names.action, page);
    controls.action->setText(QString::fromLatin1(names.actionCaption));
    controls.action->setEnabled(false);
    auto* exportButton = Named<QPushButton>(names.exportButton, page);
    exportButton->setText(QStringLiteral("Export"));
    connect(exportButton, &QPushButton::clicked, this, [this, box] { CmdExport_Click(box); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(Caption(QStringLiteral("Search:"), page));
    bar->addWidget(controls.search, 1);
    bar->addSpacing(24);
    bar->addWidget(controls.action);
    bar->addWidget(exportButton);
    auto* column = new QVBoxLayout(page);
    column->addWidget(controls.list, 1);
    column->addWidget(controls.text);
    column->addLayout(bar);
    return page;
}

// Builds the Data menu. Items given a picker open it through openPicker; items given std::nullopt
// get no handler.
void SMS::buildMenus() {
    QMenu* dataMenu = menuBar()->addMenu(QStringLiteral("Data"));
    dataMenu->setObjectName(QStringLiteral("MnuData"));
    const auto submenu = [dataMenu](const char* name, const QString& caption) {
        QMenu* menu = dataMenu->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    const auto item = [this](QMenu* menu, const char* name, const QString& caption,
                             std::optional<Picker> picker) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        // picker is captured by value, so each action keeps its own copy after the lambda that
        // made it returns.
        if (picker)
            connect(action, &QAction::triggered, this, [this, picker] { openPicker(*picker); });
        return action;
    };
    MnuZEK = submenu("MnuZEK", QStringLiteral("ZEK Software"));
    item(MnuZEK, "MnuMembers", QStringLiteral("From Members"), Picker::Members);
    item(MnuZEK, "MnuAgeingLoan", QStringLiteral("From Ageing Loan"), Picker::AgeingLoan);
    item(MnuZEK, "MnuKeyPerson", QStringLiteral("Get Keyperson"), Picker::Groups);
    MnuSchool = submenu("MnuSchool", QStringLiteral("School Software"));
    item(MnuSchool, "MnuBrowse", QStringLiteral("Browse Students"), Picker::Students);
    // No customer list exists for a school: the item is shown, greyed.
    item(MnuSchool, "MnuKeyPerson1", QStringLiteral("From Customer"), std::nullopt)
        ->setEnabled(false);
    // The Cable submenu is added with no items, which fits browseMenu offering a cable login
    // nothing.
    submenu("MnuCable", QStringLiteral("Cable"));
}
