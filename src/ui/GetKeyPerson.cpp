/*
 * Builds the key-person picker. load() fills the one-entry group list and sets the columns. Show
 * Details reads the key persons in name order, keeps only those with a valid mobile and appends
 * them to the report model. Check2 ticks or unticks every row. Submit emits the ticked numbers,
 * read from the Mobile column, and closes the window.
 */
#include "ui/GetKeyPerson.h"

#include "base/Numbers.h"
#include "gateway/AppContext.h"
#include "store/KeyPersons.h"
#include "ui/CheckedMobiles.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/ReportList.h"
#include "ui/ReportModel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QStringList Captions = {QStringLiteral("SN"), QStringLiteral("Mobile"),
                              QStringLiteral("Name")};
// Index 1 matches "Mobile" in Captions; CollectCheckedMobiles reads the numbers from this column.
constexpr int MobileCell = 1;
constexpr int ColumnWidths[] = {50, 100, 220};

} // namespace

GetKeyPerson::GetKeyPerson(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    build();
    SetUpFixedWindow(this, "GetKeyPerson", QStringLiteral("Person Browser"));
    connect(CmdShow, &QPushButton::clicked, this, &GetKeyPerson::CmdShow_Click);
    connect(Check2, &QCheckBox::clicked, this, &GetKeyPerson::Check2_Click);
    connect(CmdSubmit, &QPushButton::clicked, this, &GetKeyPerson::CmdSubmit_Click);
}

void GetKeyPerson::build() {
    auto* groups = new QGroupBox(QStringLiteral("Group(s)"), this);
    List1 = Named<QListWidget>("List1", groups);
    // Disabled, so the single group entry only shows what is listed and cannot be changed here.
    List1->setEnabled(false);
    List1->setFixedWidth(150);
    Check1 = NamedCheckBox("Check1", QStringLiteral("Select All"), groups, false);
    auto* groupColumn = new QVBoxLayout(groups);
    groupColumn->addWidget(List1);
    groupColumn->addWidget(Check1);

    auto* details = new QGroupBox(QStringLiteral("Details(s)"), this);
    ListView1 = MakeReportView("ListView1", details);
    ListView1->setFixedSize(400, 300);
    // rows_ is the model behind ListView1; every row change here goes through it.
    rows_ = ReportModelOf(ListView1);
    Check2 = NamedCheckBox("Check2", QStringLiteral("Select All"), details);
    auto* detailColumn = new QVBoxLayout(details);
    detailColumn->addWidget(ListView1);
    detailColumn->addWidget(Check2);

    CmdShow = NamedButton("CmdShow", QStringLiteral("Show Details"), this);
    CmdSubmit = NamedButton("CmdSubmit", QStringLiteral("Submit Mobile Number"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(groups, 0, 0);
    grid->addWidget(details, 0, 1);
    grid->addWidget(CmdShow, 1, 0);
    grid->addWidget(CmdSubmit, 1, 1, Qt::AlignRight);
}

void GetKeyPerson::load() {
    LoadClass();
    MakeColumn();
}

void GetKeyPerson::LoadClass() {
    List1->clear();
    auto* item = new QListWidgetItem(QStringLiteral("Key Person"), List1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void GetKeyPerson::MakeColumn() {
    // LoadStudents calls this before appending, so each Show Details starts again from the
    // captions and widths.
    rows_->reset(Captions);
    for (int column = 0; column < static_cast<int>(std::size(ColumnWidths)); ++column)
        ListView1->setColumnWidth(column, ColumnWidths[column]);
}

void GetKeyPerson::CmdShow_Click() {
    Guarded(this, [this] { LoadStudents(); });
}

// Numbered 1, 2, 3 ... as listed: a person without a usable number leaves no gap.
void GetKeyPerson::LoadStudents() {
    const QList<KeyPersonRow> people = ReadKeyPersons(ctx_.store(), KeyPersonOrder::Name);
    MakeColumn();
    // Rows are collected first and appended in one call. The serial comes from rows.size(), so
    // skipped people do not advance it.
    QList<QStringList> rows;
    for (const KeyPersonRow& person : people)
        if (IsValidMobile(person.mobile))
            rows.append({QString::number(rows.size() + 1), person.mobile, person.name});
    rows_->append(rows);
}

void GetKeyPerson::Check2_Click() {
    // Applies to every row in the model, not only the visible ones.
    rows_->setAllChecked(Check2->isChecked());
}

void GetKeyPerson::CmdSubmit_Click() {
    // The numbers are emitted before close(), while the ticked rows can still be read.
    emit mobilesSubmitted(CollectCheckedMobiles(ListView1, MobileCell));
    close();
}
