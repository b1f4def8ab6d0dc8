/*
 * Member-ledger window. The check boxes form a filter, and Show reads the member list on a worker
 * thread. Rows arrive in batches and are appended to the report model while a busy cursor is
 * shown. loading_ holds the running job; it is cancelled before every new load and in the
 * destructor, so old rows never mix with new ones. The rows can be ticked and their mobiles
 * submitted, previewed and printed, copied through the Data menu or Ctrl+C, or searched from the
 * search box with Enter.
 */
#include "ui/LedgerDetails.h"

#include "accounting/MemberList.h"
#include "ui/BooksJobs.h"
#include "ui/CheckedMobiles.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/KeyPress.h"
#include "ui/ListExport.h"
#include "ui/ListPrint.h"
#include "ui/ReportList.h"
#include "ui/ReportModel.h"
#include "ui/SearchListView.h"

#include <QCheckBox>
#include <QCursor>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QTreeView>

namespace {

const QStringList Captions = {
    QStringLiteral("MCode"),  QStringLiteral("Name"),   QStringLiteral("Mobile"),
    QStringLiteral("Debit"),  QStringLiteral("Credit"), QStringLiteral("Balance"),
    QStringLiteral("Status"),
};
// Debit, Credit and Balance are passed to the model as its amount columns.
const QList<int> AmountColumns = {3, 4, 5};
// Index 2 matches "Mobile" in Captions; CollectCheckedMobiles reads this column.
constexpr int MobileCell = 2;
// MCode, Name, Mobile, Debit, Credit, Balance, Status.
constexpr int ColumnWidths[] = {70, 260, 100, 100, 100, 100, 60};

} // namespace

LedgerDetails::LedgerDetails(AppContext& ctx, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), worker_(QStringLiteral("member picker")) {
    setObjectName(QStringLiteral("LedgerDetails"));
    setWindowTitle(QStringLiteral("Telvora: Account Details"));
    setWindowFlag(Qt::Window);
    build();
    buildMenu();
    wire();
    MakeColumn();
    resize(900, 600);
    // The resize sets the size the window takes when it is restored from maximized.
    setWindowState(Qt::WindowMaximized);
}

LedgerDetails::~LedgerDetails() {
    loading_.cancel();
}

void LedgerDetails::build() {
    auto* surface = new QWidget(this);
    ChShare = NamedCheckBox("ChShare", QStringLiteral("From Share"), surface);
    ChDeposit = NamedCheckBox("ChDeposit", QStringLiteral("From Deposit"), surface);
    ChMobile = NamedCheckBox("ChMobile", QStringLiteral("Valid Mobile Only"), surface);
    // Starts ticked, so members without a valid mobile are left out by default.
    ChMobile->setChecked(true);
    CmdShow = NamedButton("CmdShow", QStringLiteral("&Show"), surface);
    CmdPrint = NamedButton("CmdPrint", QStringLiteral("&Preview"), surface);
    ListView1 = MakeReportView("ListView1", surface);
    rows_ = ReportModelOf(ListView1);
    Check1 = NamedCheckBox("Check1", QStringLiteral("Select All"), surface);
    CmdApply = NamedButton("CmdApply", QStringLiteral("&Submit Mobile Number"), surface);
    LblSearch = Named<QLabel>("LblSearch", surface);
    LblSearch->setText(QStringLiteral("Search"));
    TxtSearch = Named<QLineEdit>("TxtSearch", surface);

    auto* filters = new QHBoxLayout;
    for (QWidget* control : {static_cast<QWidget*>(ChShare), static_cast<QWidget*>(ChDeposit),
                             static_cast<QWidget*>(ChMobile), static_cast<QWidget*>(CmdShow)})
        filters->addWidget(control);
    filters->addStretch(1);
    filters->addWidget(CmdPrint);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Check1);
    bottom->addWidget(CmdApply);
    bottom->addStretch(1);
    bottom->addWidget(LblSearch);
    bottom->addWidget(TxtSearch);
    auto* column = new QVBoxLayout(surface);
    column->addLayout(filters);
    column->addWidget(ListView1, 1);
    column->addLayout(bottom);
    setCentralWidget(surface);
}

void LedgerDetails::buildMenu() {
    MnuData = menuBar()->addMenu(QStringLiteral("Data"));
    MnuData->setObjectName(QStringLiteral("MnuData"));
    QAction* copy = MnuData->addAction(QStringLiteral("Copy Data"));
    copy->setObjectName(QStringLiteral("Mnucopy"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Ctrl+C works anywhere in this window, without the menu being open.
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this, &LedgerDetails::Mnucopy_Click);
}

void LedgerDetails::wire() {
    connect(CmdShow, &QPushButton::clicked, this, &LedgerDetails::CmdShow_Click);
    connect(CmdPrint, &QPushButton::clicked, this, &LedgerDetails::CmdPrint_Click);
    connect(Check1, &QCheckBox::clicked, this, &LedgerDetails::Check1_Click);
    connect(CmdApply, &QPushButton::clicked, this, &LedgerDetails::CmdApply_Click);
    OnKeyPress(TxtSearch, [this](int& key) { TxtSearch_KeyPress(key); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the window from any control in it.
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // The Data menu pops up over a list that has rows.
    ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListView1, &QWidget::customContextMenuRequested, this, [this] {
        if (rows_->rowCount() > 0)
            MnuData->popup(QCursor::pos());
    });
}

void LedgerDetails::MakeColumn() {
    rows_->reset(Captions, AmountColumns);
    for (int column = 0; column < static_cast<int>(std::size(ColumnWidths)); ++column)
        ListView1->setColumnWidth(column, ColumnWidths[column]);
}

void LedgerDetails::CmdShow_Click() {
    MakeColumn();
    LoadData();
}

void LedgerDetails::LoadData() {
    // Any running load is cancelled first, so its late batches cannot land among the new rows.
    loading_.cancel();
    MakeColumn();
    // The filter is taken now and captured by value, so changing the check boxes during a load
    // does not change that read.
    const MemberListFilter filter{ChShare->isChecked(), ChDeposit->isChecked(),
                                  ChMobile->isChecked()};
    Guarded(this, [&] {
        // CurrentBooks comes before setCursor: if it throws, Guarded shows the error, no job
        // starts and the cursor stays normal.
        const BooksAccess books = CurrentBooks(ctx_);
        setCursor(Qt::BusyCursor);
        loading_ = StreamOnWorker<QStringList>(
            worker_,
            [books, filter](JobControl& job, RowSink<QStringList>& rows) {
                // Runs on the worker. ReadMemberList polls rows.cancelled(), so cancelling
                // loading_ stops the read early.
                OnBooks(books, job, [&](const AccountingSession& session) {
                    ReadMemberList(
                        session, filter, [&] { return rows.cancelled(); },
                        [&](QStringList row) { rows.add(std::move(row)); });
                });
            },
            {[this](const QList<QStringList>& batch) { rows_->append(batch); },
             {},
             [this](const JobEnd& end) {
                 // Runs for every kind of end, so the busy cursor never stays set.
                 unsetCursor();
                 // The rows read before a failure stay listed.
                 if (end.kind == JobEnd::Kind::Failed && end.error)
                     Dialogs::current().critical(this, end.error->text());
                 // loaded is emitted whatever the end kind, including a failure.
                 emit loaded();
             }});
    });
}

void LedgerDetails::CmdPrint_Click() {
    auto* preview = new QPrintPreviewDialog(this);
    preview->setObjectName(QStringLiteral("PreviewDialog"));
    // open() does not block, and the dialog deletes itself when closed.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(windowTitle());
    connect(preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { PrintList(printer, windowTitle(), ListView1); });
    preview->open();
}

void LedgerDetails::Check1_Click() {
    rows_->setAllChecked(Check1->isChecked());
}

void LedgerDetails::CmdApply_Click() {
    emit mobilesSubmitted(CollectCheckedMobiles(ListView1, MobileCell));
    // The numbers are emitted before close(), while the ticked rows can still be read.
    close();
}

void LedgerDetails::Mnucopy_Click() {
    Guarded(this, [this] { CopyListToClipboard(ListView1, false); });
}

void LedgerDetails::TxtSearch_KeyPress(int& KeyAscii) {
    // Quotes and "[" are discarded in the search box as they are in the entry boxes.
    KeyAscii = QuoteKeyFilter(KeyAscii);
    // Only Enter starts a search; the key itself is unchanged and still reaches the box.
    if (KeyAscii != KeyCode::Enter)
        return;
    Guarded(this, [this] { SearchListView(ListView1, TxtSearch->text(), SearchOrange()); });
}
