// The Received, Sent and Draft tabs of the messaging window.
#include "base/Numbers.h"
#include "gateway/AppContext.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/KeyPress.h"
#include "ui/ListExport.h"
#include "ui/MessageBoxText.h"
#include "ui/ReportList.h"
#include "ui/SMS.h"
#include "ui/SearchListView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

const QString SelectToReply = QStringLiteral("Select Record to reply.");
const QString SelectToDelete = QStringLiteral("Select Record to delete.");
// MakeColumn walks these three boxes in this order, resetting each tab.
constexpr Mailbox AllMailboxes[] = {Mailbox::Received, Mailbox::Sent, Mailbox::Drafts};
// ReceivedArrived compares XTab1's current index with this value.
constexpr int ReceivedTab = 1;

// SN, Mobile No, Message, Date, Time, Status: the message takes the room.
constexpr int ColumnWidths[] = {48, 92, 262, 78, 64, 56};

// Needs at most six columns, one for each entry of ColumnWidths. The last section then stretches
// over whatever width is left.
void SizeColumns(QTreeWidget* list) {
    for (int column = 0; column < list->columnCount(); ++column)
        list->setColumnWidth(column, ColumnWidths[column]);
    list->header()->setStretchLastSection(true);
}

} // namespace

// Resets all three lists, not only the one being loaded. Every action button is disabled and
// current_ goes back to 0, so the reply and delete handlers never see a serial from a list that is
// gone.
void SMS::MakeColumn() {
    for (const Mailbox box : AllMailboxes) {
        MailboxTab& controls = tab(box);
        ResetReportList(controls.list, MailboxCaptions(box));
        SizeColumns(controls.list);
        controls.text->clear();
        controls.action->setEnabled(false);
    }
    current_ = 0;
}

void SMS::LoadReceived() {
    loadMailbox(Mailbox::Received);
}

void SMS::LoadSend() {
    loadMailbox(Mailbox::Sent);
}

void SMS::LoadDrafts() {
    loadMailbox(Mailbox::Drafts);
}

// The list repaints once after all rows are in, because updates are off while AddReportRows runs.
// If ReadMailbox fails, no rows are added and the list stays as MakeColumn left it.
void SMS::loadMailbox(Mailbox box) {
    MakeColumn();
    QTreeWidget* list = tab(box).list;
    Guarded(this, [&] {
        const QList<QStringList> rows = ReadMailbox(ctx_.store(), box);
        list->setUpdatesEnabled(false);
        AddReportRows(list, rows);
        list->setUpdatesEnabled(true);
    });
}

// Only the rows stored since the list was filled are read; the row chosen stays chosen. Nobody
// asked for this read: a store busy this moment shows nothing, and the rows come with the next
// message or the next visit to the tab.
void SMS::ReceivedArrived() {
    if (XTab1->currentIndex() != ReceivedTab)
        return;
    QTreeWidget* list = tab(Mailbox::Received).list;
    const int count = list->topLevelItemCount();
    // Column 0 of the last row holds the newest serial shown. Rows ending at serial 41 pass 41 to
    // ReadMailbox, and an empty list passes 0.
    const qint32 last =
        count > 0 ? static_cast<qint32>(NumericValue(list->topLevelItem(count - 1)->text(0))) : 0;
    try {
        AddReportRows(list, ReadMailbox(ctx_.store(), Mailbox::Received, last));
    } catch (const AppError&) {
    }
}

void SMS::ListView_ItemClick(Mailbox box, const QTreeWidgetItem* item) {
    MailboxTab& controls = tab(box);
    Guarded(this, [&] {
        // current_ is shared by all three tabs. A row whose serial reads as 0 clears the pane and
        // disables the action.
        current_ = static_cast<qint32>(NumericValue(item->text(0)));
        if (current_ == 0) {
            controls.text->clear();
            controls.action->setEnabled(false);
            return;
        }
        // The message text comes from the store by serial, not from the row's own text.
        SetBoxText(controls.text, lookup(box, "Msg"));
        controls.action->setEnabled(true);
    });
}

void SMS::CmdReply_Click() {
    if (current_ == 0)
        return Dialogs::current().critical(this, SelectToReply);
    Guarded(this, [this] {
        // The reply opens the New tab with an empty message. An empty number leaves everything as
        // it is.
        const QString mobile = lookup(Mailbox::Received, "Mobile");
        if (!mobile.isEmpty())
            replyTo(mobile, QString());
    });
}

void SMS::CmdReplySent_Click() {
    if (current_ == 0)
        return Dialogs::current().critical(this, SelectToReply);
    Guarded(this, [this] {
        const QString mobile = lookup(Mailbox::Sent, "Mobile");
        // The text is taken from the Sent pane, so it is the message shown for the row last
        // clicked.
        const QString text = BoxText(tab(Mailbox::Sent).text);
        if (!mobile.isEmpty())
            replyTo(mobile, text);
    });
}

QString SMS::lookup(Mailbox box, const char* column) const {
    return MailboxValue(ctx_.store(), box, QString::fromLatin1(column), current_);
}

// Tab 0 is the New tab. TxtName is cleared so the name of an earlier recipient does not carry
// over.
void SMS::replyTo(const QString& mobile, const QString& text) {
    XTab1->setCurrentIndex(0);
    TxtMobile->setText(mobile);
    TxtName->clear();
    SetBoxText(TxtMsg, text);
}

void SMS::CmdDelete_Click() {
    if (current_ == 0)
        return Dialogs::current().critical(this, SelectToDelete);
    Guarded(this, [this] {
        DeleteDraft(ctx_.store(), current_);
        // The reload goes through MakeColumn, which sets current_ back to 0, so a second Delete
        // needs a new click.
        LoadDrafts();
    });
}

void SMS::CmdExport_Click(Mailbox box) {
    Guarded(this, [&] { CopyListToClipboard(tab(box).list, true); });
}

void SMS::TxtSearch_KeyPress(Mailbox box, int& KeyAscii) {
    // The filter runs first and may change or cancel the key. Only Enter starts a search.
    KeyAscii = QuoteKeyFilter(KeyAscii);
    if (KeyAscii != KeyCode::Enter)
        return;
    Guarded(this, [&] { SearchListView(tab(box).list, tab(box).search->text(), SearchRed()); });
}
