// The controls of the loan report window and where they sit.

#include "ui/Controls.h"
#include "ui/LoanAgeingForm.h"
#include "ui/ReportList.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Gives a label both its form name and its text.
QLabel* Caption(const char* name, const QString& text, QWidget* parent) {
    auto* label = Named<QLabel>(name, parent);
    label->setText(text);
    return label;
}

// A search list: hidden until the operator types, then dropped under its box over the report.
QListWidget* DropList(const char* name, QWidget* parent) {
    auto* list = Named<QListWidget>(name, parent);
    // Without focus, a drop list stays out of the Tab order and out of the Enter filter that wire
    // installs only on focusable controls.
    list->setFocusPolicy(Qt::NoFocus);
    list->setVisible(false);
    return list;
}

// These labels hold the chosen ids. Their starting texts are what LeadingDigits reads before any
// choice is made.
QLabel* HiddenLabel(const char* name, const QString& text, QWidget* parent) {
    QLabel* label = Caption(name, text, parent);
    label->setVisible(false);
    return label;
}

} // namespace

// Must run before wire, which connects and filters the controls created here.
void LoanAgeingForm::build() {
    auto* page = new QWidget(this);
    LblLGroup = Caption("LblLGroup", QStringLiteral("Ac Group"), page);
    TxtLGroup = Named<QLineEdit>("TxtLGroup", page);
    LstLGroup = DropList("LstLGroup", page);
    Label2 = Caption("Label2", QStringLiteral("Ac Name"), page);
    TxtName = Named<QLineEdit>("TxtName", page);
    LstName = DropList("LstName", page);
    Label1 = Caption("Label1", QStringLiteral("Upto Date"), page);
    TxtCDate = Named<QLineEdit>("TxtCDate", page);
    // Four digits, two, then two, separated by slashes; blanks show as "_" in displayText.
    TxtCDate->setInputMask(QStringLiteral("0000/00/00;_"));
    ChValid = Named<QCheckBox>("ChValid", page);
    ChValid->setText(QStringLiteral("Valid Mobile Number Only"));
    ChValid->setChecked(true);
    CmdShow = NamedButton("CmdShow", QStringLiteral("Show"), page);
    CmdCancel = NamedButton("CmdCancel", QStringLiteral("Cancel"), page, false);
    ProgressBar1 = Named<QProgressBar>("ProgressBar1", page);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    // Shows the number of accounts done out of the total, for example "40 / 120".
    ProgressBar1->setFormat(QStringLiteral("%v / %m"));
    ListView1 = Named<QTreeWidget>("ListView1", page);
    SetUpReportList(ListView1);
    // The last column is not stretched, so the widths from MakeColumn stand.
    ListView1->header()->setStretchLastSection(false);
    Check1 = Named<QCheckBox>("Check1", page);
    Check1->setText(QStringLiteral("Select All"));
    CmdApply = NamedButton("CmdApply", QStringLiteral("&Submit Mobile Number"), page);
    CmdSend = NamedButton("CmdSend", QStringLiteral("&Send Message"), page);
    LblSearch = Caption("LblSearch", QStringLiteral("Search"), page);
    TxtSearch = Named<QLineEdit>("TxtSearch", page);
    LblGcode = HiddenLabel("LblGcode", QStringLiteral("000"), page);
    LblAccode = HiddenLabel("LblAccode", QStringLiteral("00"), page);
    // Ties each text box to its drop list and hidden id label. generation starts at 0.
    groups_ = {TxtLGroup, LstLGroup, LblGcode};
    names_ = {TxtName, LstName, LblAccode};

    auto* column = new QVBoxLayout(page);
    column->addLayout(buildTop());
    // The report list takes all the spare height.
    column->addWidget(ListView1, 1);
    column->addLayout(buildBottom());
    setCentralWidget(page);
    setMinimumWidth(760);
    buildMenus();
}

QLayout* LoanAgeingForm::buildTop() {
    auto* top = new QGridLayout;
    top->addWidget(LblLGroup, 0, 0);
    top->addWidget(TxtLGroup, 1, 0);
    top->addWidget(Label2, 0, 1);
    top->addWidget(TxtName, 1, 1);
    top->addWidget(Label1, 0, 2);
    top->addWidget(TxtCDate, 1, 2);
    top->addWidget(ChValid, 1, 3);
    top->addWidget(CmdShow, 1, 4);
    top->addWidget(CmdCancel, 1, 5);
    top->addWidget(ProgressBar1, 1, 6);
    // The spare width is shared by group, name and progress in a 2 : 3 : 2 ratio; the other
    // columns keep their natural size.
    top->setColumnStretch(0, 2);
    top->setColumnStretch(1, 3);
    top->setColumnStretch(6, 2);
    return top;
}

QLayout* LoanAgeingForm::buildBottom() {
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Check1);
    bottom->addWidget(CmdApply);
    bottom->addWidget(CmdSend);
    // Pushes the search label and box to the right edge.
    bottom->addStretch(1);
    bottom->addWidget(LblSearch);
    bottom->addWidget(TxtSearch);
    return bottom;
}

void LoanAgeingForm::buildMenus() {
    QMenu* exportMenu = menuBar()->addMenu(QStringLiteral("Export"));
    exportMenu->setObjectName(QStringLiteral("MnuExport"));
    QAction* exportTo = exportMenu->addAction(QStringLiteral("Export to MS Excel"));
    // The action's object name follows the form's naming, like the controls.
    exportTo->setObjectName(QStringLiteral("MnuExportTo"));
    connect(exportTo, &QAction::triggered, this, &LoanAgeingForm::MnuExportTo_Click);
}
