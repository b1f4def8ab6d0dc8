/*
 * Runs the loan report window: its opening look-ups, the report itself, and sending the ticked
 * rows' numbers or reminders. load reads the year, the settings and the groups on the lookups
 * worker. CmdShow_Click waits until no look-up is outstanding, and then LoadAgeing resets the list
 * and startReport streams ProduceReport's items from the reports worker to addItems, the progress
 * bar and reportFinished. A failing account's name arrives as a last item with no cells; addItems
 * keeps it in problem_ and reportFinished shows it. setRunning keeps Show and Cancel opposite
 * while a report runs.
 */
#include "ui/LoanAgeingForm.h"

#include "base/Numbers.h"
#include "base/WorkerCalls.h"
#include "calendar/cdnDate.h"
#include "gateway/Gateway.h"
#include "loans/LoanReport.h"
#include "loans/LoanSettings.h"
#include "loans/Lookups.h"
#include "store/SendQueue.h"
#include "store/StoreFormats.h"
#include "ui/CheckedMobiles.h"
#include "ui/ErrorBox.h"
#include "ui/FocusHooks.h"
#include "ui/KeyPress.h"
#include "ui/ListExport.h"
#include "ui/LoanBooks.h"
#include "ui/ReportList.h"
#include "ui/SearchListView.h"
#include "ui/SelectTextOnFocus.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString Caption = QStringLiteral("Telvora: Loan Reports");
const QString Searching = QStringLiteral("Searching... ");
const QString Problem = QStringLiteral("Problem found in Loan A/C=");
const QString WillBeSent = QStringLiteral("Message will be sent after divice connected.");

// Column 3 (ADays) is centred, the amounts from column 4 on are right-aligned.
constexpr int AgeColumn = 3;
constexpr int FirstAmountColumn = 4;

// Starting widths of the columns, in pixels; the name takes what its rate needs besides.
constexpr int ColumnWidths[] = {90, 100, 300, 60, 100, 100, 100, 100, 90};

// Column 3 is centred, columns from 4 on are right-aligned, and the rest are left-aligned; all are
// vertically centred. Example: column 2 is left, column 5 is right.
Qt::Alignment ColumnAlignment(int column) {
    if (column == AgeColumn)
        return Qt::AlignCenter;
    return column >= FirstAmountColumn ? Qt::AlignRight | Qt::AlignVCenter
                                       : Qt::AlignLeft | Qt::AlignVCenter;
}

// Every row gets an unticked box in column 0. Alignment is set only from column 3 on, since the
// earlier columns keep the default left alignment.
QTreeWidgetItem* ReportItem(const QStringList& cells) {
    auto* item = new QTreeWidgetItem(cells);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    for (int column = AgeColumn; column < cells.size(); ++column)
        item->setTextAlignment(column, ColumnAlignment(column));
    return item;
}

// What one report job is given, by value.
struct ReportJob {
    LoanBooksAccess books;
    LoanState state;
    qint32 group = 0;
    qint64 account = 0;
    QString asOf;
    bool validOnly = true;
};

// The name of the account whose computation failed; empty when even that cannot be read.
QString AccountUnderComputation(LoanContext& ctx) {
    try {
        return GetFieldValue(ctx, ctx.state.accountUnderComputation, QStringLiteral("Acc"),
                             QStringLiteral("Name"), QStringLiteral("Accode"));
    } catch (const AppError&) {
        return QString();
    }
}

// On the worker thread: the rows of the chosen accounts as they are computed, the progress after
// each account, and, when something fails, the account it failed on as the last item.
void ProduceReport(const ReportJob& r, JobControl& job, RowSink<LoanReportItem>& sink) {
    LoanState state = r.state;
    QString failedOn;
    try {
        OnLoanBooks(r.books, job, state, [&](LoanContext& ctx) {
            try {
                const std::vector<ReportAccount> accounts =
                    ChooseLoanAccounts(ctx, r.group, r.account);
                // Progress 0 of total goes out first, so the bar gets its maximum before any row
                // arrives.
                const auto total = static_cast<qint64>(accounts.size());
                sink.progress(0, total);
                // Cancelling stops the loop at the next account. The rows already sent stay in the
                // list.
                for (qint64 done = 0; done < total && !sink.cancelled(); ++done) {
                    const ReportAccount& account = accounts[static_cast<std::size_t>(done)];
                    // An account that yields no row still advances the progress, so the bar
                    // reaches total even when rows are filtered out.
                    if (auto row = LoanReportRow(ctx, account, r.asOf, r.validOnly))
                        sink.add({*row, std::nullopt});
                    sink.progress(done + 1, total);
                }
            } catch (const AppError&) {
                // The name is read here while ctx is still open. The rethrow lets OnLoanBooks see
                // the failure, and the outer catch then sends it.
                failedOn = AccountUnderComputation(ctx);
                throw;
            }
        });
    } catch (const AppError&) {
        // The failure item always carries a problem value, even an empty name, so reportFinished
        // shows the message in every failure that reaches here.
        sink.add({{}, failedOn});
    }
}

} // namespace

LoanAgeingForm::LoanAgeingForm(AppContext& ctx, Gateway& gateway, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), gateway_(gateway),
      reports_(new Worker(QStringLiteral("loan report"), this)),
      lookups_(new Worker(QStringLiteral("loan report lists"), this)) {
    setObjectName(QStringLiteral("LoanAgeingForm"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    build();
    wire();
    setWindowState(Qt::WindowMaximized);
}

LoanAgeingForm::~LoanAgeingForm() {
    // Nothing the workers still deliver may reach the controls being taken down.
    delete reports_;
    delete lookups_;
}

void LoanAgeingForm::wire() {
    // Each search box gets its own change and lost-focus handlers through the matching SearchBox
    // record.
    wireSearchBox(groups_, &LoanAgeingForm::TxtLGroup_Change, &LoanAgeingForm::TxtLGroup_LostFocus);
    wireSearchBox(names_, &LoanAgeingForm::TxtName_Change, &LoanAgeingForm::TxtName_LostFocus);
    SelectTextWhenFocused(TxtCDate);
    OnLostFocus(TxtCDate, [this] { TxtCDate_LostFocus(); });
    SelectTextWhenFocused(TxtSearch);
    OnKeyPress(TxtSearch, [this](int& key) { TxtSearch_KeyPress(key); });
    connect(CmdShow, &QPushButton::clicked, this, &LoanAgeingForm::CmdShow_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &LoanAgeingForm::CmdCancel_Click);
    connect(Check1, &QCheckBox::toggled, this, &LoanAgeingForm::Check1_Click);
    connect(CmdApply, &QPushButton::clicked, this, &LoanAgeingForm::CmdApply_Click);
    connect(CmdSend, &QPushButton::clicked, this, &LoanAgeingForm::CmdSend_Click);
    // The window sees every key first: Enter also moves on to the next control.
    for (QWidget* control : findChildren<QWidget*>())
        if (control->focusPolicy() != Qt::NoFocus)
            control->installEventFilter(this);
}

// Returns the base class's answer, so no key is swallowed. Only focusable controls were given this
// filter, so the drop lists, which have NoFocus, never move focus on Enter.
bool LoanAgeingForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // After the control's own handling of the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QTimer::singleShot(0, this, [this] { focusNextChild(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void LoanAgeingForm::load() {
    // Counted before the job starts, so a Show pressed meanwhile waits for this look-up. Each
    // outcome (success, failure, or Guarded returning false) calls lookupDone and emits loaded.
    ++lookupsOutstanding_;
    const bool read = Guarded(this, [this] {
        struct Opening {
            LoanState state;
            QStringList groups;
        };
        CallOnWorker<Opening>(
            *lookups_,
            [books = CurrentLoanBooks(ctx_), text = TxtLGroup->text()](JobControl& job) {
                Opening opening;
                return OnLoanBooks(books, job, opening.state, [&](LoanContext& ctx) {
                    // The year goes into the state first, then the settings are loaded, then the
                    // group names matching the box's text are read.
                    opening.state.currentYear = GetCurrentYear(ctx);
                    LoadLoanSettings(ctx);
                    opening.groups = LoanGroupNames(ctx, text);
                    return opening;
                });
            },
            [this](const Opening& opening) {
                loans_ = opening.state;
                LstLGroup->clear();
                LstLGroup->addItems(opening.groups);
                // The date box gets today's date through cdnDate::AdToBs, and the columns are made
                // only on success.
                TxtCDate->setText(cdnDate::AdToBs(ctx_.now().date()));
                MakeColumn();
                lookupDone();
                emit loaded();
            },
            [this](const JobEnd& end) {
                // An ending without an error, such as a cancel, shows no message.
                if (end.error)
                    Dialogs::current().critical(this, end.error->text());
                lookupDone();
                emit loaded();
            });
    });
    if (!read) {
        lookupDone();
        emit loaded();
    }
}

// The header's alignment mirrors ReportItem's, so captions line up with their cells. Each column
// gets its starting width from ColumnWidths.
void LoanAgeingForm::MakeColumn() {
    ResetReportList(ListView1, LoanReportCaptions());
    QTreeWidgetItem* header = ListView1->headerItem();
    for (int column = 0; column < header->columnCount(); ++column) {
        header->setTextAlignment(column, ColumnAlignment(column));
        ListView1->setColumnWidth(column, ColumnWidths[column]);
    }
}

void LoanAgeingForm::TxtCDate_LostFocus() {
    // The text as displayed, with any mask characters, goes to cdnDate::CheckDateBox together with
    // today's date, and its result replaces the box's text.
    TxtCDate->setText(
        cdnDate::CheckDateBox(TxtCDate->displayText(), cdnDate::TodayBs(ctx_.now().date())));
}

void LoanAgeingForm::CmdShow_Click() {
    // Prevents a second report from starting while one is streaming.
    if (running())
        return;
    // A look-up of a box just left decides what the report covers: it goes first.
    showWanted_ = true;
    showWhenLookedUp();
}

void LoanAgeingForm::showWhenLookedUp() {
    if (lookupsOutstanding_ > 0 || !showWanted_)
        return;
    // Cleared before starting, so one press gives exactly one report.
    showWanted_ = false;
    // The hidden id labels are read as numbers, and 0 stands for any group or any account.
    LoadAgeing(static_cast<qint32>(LeadingDigits(LblGcode->text())),
               LeadingDigits(LblAccode->text()));
}

void LoanAgeingForm::LoadAgeing(qint32 LngGcode, qint64 LngCode) {
    MakeColumn();
    caption_ = windowTitle();
    listed_ = 0;
    problem_.reset();
    // Taken once at the start, so toggling ChValid during a run does not change the counting.
    counting_ = ChValid->isChecked();
    // Range 0 to 1 until the first progress arrives with the real total.
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    // Even a start that fails emits reportEnded, so listeners always get exactly one per
    // LoadAgeing.
    if (!Guarded(this, [&] { startReport(LngGcode, LngCode); }))
        emit reportEnded();
}

void LoanAgeingForm::startReport(qint32 group, qint64 account) {
    // The date is taken as displayed and the filter as ticked at this moment; later edits do not
    // affect the running job.
    const ReportJob job{CurrentLoanBooks(ctx_), loans_, group, account, TxtCDate->displayText(),
                        ChValid->isChecked()};
    setRunning(true);
    report_ = StreamOnWorker<LoanReportItem>(
        *reports_,
        [job](JobControl& control, RowSink<LoanReportItem>& sink) {
            ProduceReport(job, control, sink);
        },
        {[this](const QList<LoanReportItem>& items) { addItems(items); },
         [this](qint64 done, qint64 total) {
             // A maximum of at least 1 keeps a report with no accounts from getting a 0-to-0
             // range, which a QProgressBar shows as busy.
             ProgressBar1->setMaximum(static_cast<int>(std::max<qint64>(total, 1)));
             ProgressBar1->setValue(static_cast<int>(done));
         },
         [this](const JobEnd& end) { reportFinished(end); }},
        // Small batches: each is laid into the list between the operator's own events.
        BatchLimits{100, std::chrono::milliseconds(50)});
}

// Problem items are held rather than listed. Example: with counting on, 100 rows after 200 set the
// caption to "Searching... 300".
void LoanAgeingForm::addItems(const QList<LoanReportItem>& items) {
    QList<QTreeWidgetItem*> rows;
    rows.reserve(items.size());
    for (const LoanReportItem& item : items) {
        if (item.problem)
            problem_ = item.problem;
        else
            rows.append(ReportItem(item.cells));
    }
    ListView1->addTopLevelItems(rows);
    if (counting_ && !rows.isEmpty()) {
        listed_ += static_cast<int>(rows.size());
        setWindowTitle(Searching + QString::number(listed_));
    }
}

void LoanAgeingForm::reportFinished(const JobEnd& end) {
    setRunning(false);
    // A problem item or a failed job counts as failure. A cancelled report is neither, so its
    // caption is restored.
    const bool failed = problem_ || end.kind == JobEnd::Kind::Failed;
    // A report stopped by a problem keeps its "Searching..." caption.
    if (failed)
        Dialogs::current().critical(this, Problem + problem_.value_or(QString()));
    else
        setWindowTitle(caption_);
    emit reportEnded();
}

void LoanAgeingForm::setRunning(bool running) {
    // Exactly one of Show and Cancel is enabled at any time.
    CmdShow->setEnabled(!running);
    CmdCancel->setEnabled(running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void LoanAgeingForm::CmdCancel_Click() {
    // The job stops at ProduceReport's next cancelled() check.
    report_.cancel();
}

// Only column 0's box is set, and only on the rows already listed.
void LoanAgeingForm::Check1_Click(bool ticked) {
    Guarded(this, [&] {
        for (int row = 0; row < ListView1->topLevelItemCount(); ++row)
            ListView1->topLevelItem(row)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    });
}

void LoanAgeingForm::CmdApply_Click() {
    // The window closes only when the emit went through without a caught error.
    if (Guarded(this, [this] {
            emit mobilesSubmitted(CollectCheckedMobiles(ListView1, LoanReportCell::MobileNo));
        }))
        close();
}

// Copies every column's text of each row whose column-0 box is ticked, in list order.
QList<QStringList> LoanAgeingForm::tickedRows() const {
    QList<QStringList> rows;
    for (int row = 0; row < ListView1->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = ListView1->topLevelItem(row);
        if (item->checkState(0) != Qt::Checked)
            continue;
        QStringList cells;
        for (int column = 0; column < item->columnCount(); ++column)
            cells.append(item->text(column));
        rows.append(cells);
    }
    return rows;
}

void LoanAgeingForm::CmdSend_Click() {
    // No tick may send a part of the reminders before all of them are queued.
    gateway_.SetTimerInterval(0);
    Guarded(this, [this] {
        const QString asOf = TxtCDate->displayText();
        QList<QueuedMessage> reminders;
        for (const QStringList& row : tickedRows()) {
            const QString mobile = row.value(LoanReportCell::MobileNo);
            // Rows without a valid mobile number are skipped silently.
            if (!IsValidMobile(mobile))
                continue;
            // The time is read for each message, so reminders queued in one pass can differ by a
            // moment.
            const QDateTime at = ctx_.now();
            reminders.append({NumericValue(mobile),
                              ReminderText(asOf, row),
                              StoreDate(at),
                              StoreTime(at),
                              QStringLiteral("..."),
                              {}});
        }
        QueueMessages(ctx_.store(), reminders);
        Dialogs::current().info(this, WillBeSent);
    });
    // Reached after Guarded returns, so the interval is restored even when queuing failed.
    gateway_.SetTimerInterval(Gateway::QueueingInterval);
}

void LoanAgeingForm::TxtSearch_KeyPress(int& KeyAscii) {
    // Searches only on Enter, highlighting matches with SearchOrange().
    if (KeyAscii == KeyCode::Enter)
        Guarded(this, [this] { SearchListView(ListView1, TxtSearch->text(), SearchOrange()); });
}

void LoanAgeingForm::MnuExportTo_Click() {
    // With false, line breaks inside cells are kept as they are in the copied text.
    Guarded(this, [this] { CopyListToClipboard(ListView1, false); });
}
