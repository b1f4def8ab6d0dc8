/*
 * Lets the operator tick school classes, read their students on the window's worker, and pass the
 * ticked students' mobile numbers on by signal. load() reads the classes into List1. Ticking
 * rebuilds classes_, which CmdShow_Click hands to LoadStudents. Each read is held in job_, which
 * LoadStudents and the destructor cancel. Each read's success and failure callbacks both emit
 * loaded().
 */
#include "ui/StudentBrowse.h"

#include "accounting/StudentList.h"
#include "ui/BooksJobs.h"
#include "ui/CheckedMobiles.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/ReportList.h"
#include "ui/ReportModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>

namespace {

const QStringList Captions = {QStringLiteral("SID"), QStringLiteral("Mobile"),
                              QStringLiteral("Name"), QStringLiteral("Class")};
// The index of "Mobile" in Captions; CollectCheckedMobiles reads that column from the ticked rows.
constexpr int MobileCell = 1;
// One width per caption in the same order: SID 60, Mobile 100, Name 200, Class 80.
constexpr int ColumnWidths[] = {60, 100, 200, 80};

} // namespace

StudentBrowse::StudentBrowse(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), worker_(QStringLiteral("student picker")) {
    build();
    SetUpFixedWindow(this, "StudentBrowse", QStringLiteral("Students Browser"));
    connect(List1, &QListWidget::itemChanged, this, &StudentBrowse::List1_Click);
    connect(Check1, &QCheckBox::clicked, this, &StudentBrowse::Check1_Click);
    connect(CmdShow, &QPushButton::clicked, this, &StudentBrowse::CmdShow_Click);
    connect(CmdSubmit, &QPushButton::clicked, this, &StudentBrowse::CmdSubmit_Click);
}

// Its callbacks capture this, so a read still running is cancelled before the window goes.
StudentBrowse::~StudentBrowse() {
    job_.cancel();
}

void StudentBrowse::build() {
    List1 = Named<QListWidget>("List1", this);
    List1->setFixedWidth(160);
    Check1 = NamedCheckBox("Check1", QStringLiteral("Select All"), this);
    CmdShow = NamedButton("CmdShow", QStringLiteral("Show Students"), this);
    ListView1 = MakeReportView("ListView1", this);
    ListView1->setFixedSize(480, 360);
    rows_ = ReportModelOf(ListView1);
    CmdSubmit = NamedButton("CmdSubmit", QStringLiteral("Submit Mobile Number"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(List1, 0, 0);
    grid->addWidget(ListView1, 0, 1, 1, 2);
    grid->addWidget(Check1, 1, 0);
    grid->addWidget(CmdShow, 2, 0);
    grid->addWidget(CmdSubmit, 2, 2, Qt::AlignRight);
}

void StudentBrowse::load() {
    LoadClass();
    MakeColumn();
}

// An error clears the busy cursor and still emits loaded(), so whatever waits on a read sees it
// end.
void StudentBrowse::failed(const AppError& error) {
    unsetCursor();
    Dialogs::current().critical(this, error.text());
    emit loaded();
}

void StudentBrowse::LoadClass() {
    Guarded(this, [this] {
        setCursor(Qt::BusyCursor);
        job_ = CallOnBooks<QStringList>(
            worker_, CurrentBooks(ctx_), [](const AccountingSession& s) { return ReadClasses(s); },
            [this](const QStringList& classes) {
                unsetCursor();
                // List1's signals are blocked while items are added, so setting each new item's
                // check state doesn't fire itemChanged into List1_Click.
                const QSignalBlocker quiet(List1);
                for (const QString& name : classes) {
                    auto* item = new QListWidgetItem(name, List1);
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    item->setCheckState(Qt::Unchecked);
                }
                emit loaded();
            },
            [this](const AppError& error) { failed(error); });
    });
}

// reset puts the four captions back and drops old rows; LoadStudents calls this before appending,
// so each load replaces the previous list.
void StudentBrowse::MakeColumn() {
    rows_->reset(Captions);
    for (int column = 0; column < static_cast<int>(std::size(ColumnWidths)); ++column)
        ListView1->setColumnWidth(column, ColumnWidths[column]);
}

// The filter follows the ticks, in list order.
void StudentBrowse::List1_Click() {
    // Rebuilt from scratch on every change, so classes_ always matches the ticks. For example,
    // ticking the third class and then the first still gives them in list order.
    classes_.clear();
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->checkState() == Qt::Checked)
            classes_.append(List1->item(i)->text());
}

void StudentBrowse::setAllClasses(bool ticked) {
    // Signals are blocked so List1_Click doesn't run once per item; Check1_Click calls it once
    // afterwards.
    const QSignalBlocker quiet(List1);
    for (int i = 0; i < List1->count(); ++i)
        List1->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void StudentBrowse::Check1_Click() {
    setAllClasses(Check1->isChecked());
    List1_Click();
}

void StudentBrowse::CmdShow_Click() {
    // With no class ticked nothing is read; the operator is told to select one.
    if (classes_.isEmpty())
        return Dialogs::current().critical(this, QStringLiteral("Select Class from the list."));
    LoadStudents();
}

void StudentBrowse::LoadStudents() {
    // Any read still running is cancelled before a new one starts.
    job_.cancel();
    Guarded(this, [this] {
        setCursor(Qt::BusyCursor);
        job_ = CallOnBooks<QList<QStringList>>(
            worker_, CurrentBooks(ctx_),
            [classes = classes_](const AccountingSession& s) { return ReadStudents(s, classes); },
            [this](const QList<QStringList>& students) {
                unsetCursor();
                MakeColumn();
                rows_->append(students);
                emit loaded();
            },
            [this](const AppError& error) { failed(error); });
    });
}

void StudentBrowse::CmdSubmit_Click() {
    // The numbers are emitted before the window closes.
    emit mobilesSubmitted(CollectCheckedMobiles(ListView1, MobileCell));
    close();
}
