// The database settings window's controls, laid out as the operator sees them; made in the
// order Tab walks them.
#include "ui/Controls.h"
#include "ui/FocusHooks.h"
#include "ui/KeyFilters.h"
#include "ui/SetDatabase.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// An editable list whose typed text is never added as a new entry, so the entries stay those
// filled in elsewhere while currentText() still returns whatever the operator typed; the 240
// minimum width matches the file box.
QComboBox* EditableList(const char* name, QWidget* parent) {
    auto* list = Named<QComboBox>(name, parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setMinimumWidth(240);
    return list;
}

// A maxLength of 0 or less leaves the box at Qt's default limit; the file and file-password boxes
// pass 0, the office box 30, and the server user and password 50.
QLineEdit* TextBox(const char* name, int maxLength, QWidget* parent) {
    auto* box = Named<QLineEdit>(name, parent);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    return box;
}

// The leading stretch pushes both buttons to the right edge, first then second; the row has no
// parent until the caller adds it to a frame's layout, which then owns it.
QHBoxLayout* ButtonRow(QPushButton* first, QPushButton* second) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace

// Every control is made inside form_, one child widget that the outer layout wraps. buildExamRow
// must follow buildFileFrame, since it parents to FrmOther and adds its row to fileForm_, which
// buildFileFrame creates.
void SetDatabase::build() {
    form_ = new QWidget(this);
    auto* column = new QVBoxLayout(form_);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildOptions());
    column->addWidget(buildServerFrame());
    column->addWidget(buildFileFrame());
    buildExamRow();
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(form_);
}

// The four radio buttons share FrmConnection as parent, so Qt's auto-exclusivity makes them one
// group. Option4 ("Others") starts checked, matching lastOption_'s starting value of 4.
QWidget* SetDatabase::buildOptions() {
    FrmConnection = Named<QGroupBox>("FrmConnection", form_);
    FrmConnection->setTitle(QStringLiteral("Database Connection"));
    Option1 = Named<QRadioButton>("Option1", FrmConnection);
    Option1->setText(QStringLiteral("ZEK Software"));
    Option2 = Named<QRadioButton>("Option2", FrmConnection);
    Option2->setText(QStringLiteral("School Software"));
    Option3 = Named<QRadioButton>("Option3", FrmConnection);
    Option3->setText(QStringLiteral("Cable Software"));
    Option4 = Named<QRadioButton>("Option4", FrmConnection);
    Option4->setText(QStringLiteral("Others"));
    Option4->setChecked(true);
    TxtEngine = Named<QComboBox>("TxtEngine", FrmConnection);
    TxtOffice = TextBox("TxtOffice", 30, FrmConnection);
    CmdSaveOnly = NamedButton("CmdSaveOnly", QStringLiteral("Save"), FrmConnection, false);

    // The options row goes in as a row with no label, spanning the form's width above Engine and
    // Office.
    auto* options = new QHBoxLayout;
    for (QRadioButton* option : {Option1, Option2, Option3, Option4})
        options->addWidget(option);
    auto* office = new QHBoxLayout;
    office->addWidget(TxtOffice, 1);
    office->addWidget(CmdSaveOnly);
    auto* form = new QFormLayout(FrmConnection);
    form->addRow(options);
    form->addRow(QStringLiteral("Engine"), TxtEngine);
    form->addRow(QStringLiteral("Office in short"), office);
    return FrmConnection;
}

// The server user and password take at most 50 characters each, and the password is shown masked;
// Connect and Save sit on a right-aligned row below the four fields.
QGroupBox* SetDatabase::buildServerFrame() {
    FrmZek = Named<QGroupBox>("FrmZek", form_);
    FrmZek->setTitle(QStringLiteral("Database Server"));
    TxtServer = EditableList("TxtServer", FrmZek);
    TxtUser = TextBox("TxtUser", 50, FrmZek);
    TxtPassword = TextBox("TxtPassword", 50, FrmZek);
    TxtPassword->setEchoMode(QLineEdit::Password);
    TxtDatabase = EditableList("TxtDatabase", FrmZek);
    CmdConnect = NamedButton("CmdConnect", QStringLiteral("Connect..."), FrmZek);
    CmdSave = NamedButton("CmdSave", QStringLiteral("Save"), FrmZek, false);

    serverForm_ = new QFormLayout;
    serverForm_->addRow(QStringLiteral("Server Name"), TxtServer);
    serverForm_->addRow(QStringLiteral("UserName"), TxtUser);
    serverForm_->addRow(QStringLiteral("Password"), TxtPassword);
    serverForm_->addRow(QStringLiteral("Select Database"), TxtDatabase);
    auto* column = new QVBoxLayout(FrmZek);
    column->addLayout(serverForm_);
    column->addLayout(ButtonRow(CmdConnect, CmdSave));
    // Both frames start hidden; showFrames() picks the one the chosen engine needs.
    FrmZek->setVisible(false);
    return FrmZek;
}

// The operator cannot type a path because the box is read-only; CmdBrowse_Click sets it from the
// file dialog. The file password box is masked and has no length limit set.
QGroupBox* SetDatabase::buildFileFrame() {
    FrmOther = Named<QGroupBox>("FrmOther", form_);
    FrmOther->setTitle(QStringLiteral("Database File"));
    TxtDataFile = TextBox("TxtDataFile", 0, FrmOther);
    TxtDataFile->setReadOnly(true);
    TxtDataFile->setMinimumWidth(240);
    CmdBrowse = NamedButton("CmdBrowse", QStringLiteral("..."), FrmOther);
    TxtDataPass = TextBox("TxtDataPass", 0, FrmOther);
    TxtDataPass->setEchoMode(QLineEdit::Password);
    CmdConnected = NamedButton("CmdConnected", QStringLiteral("Connect..."), FrmOther);
    CmdSave1 = NamedButton("CmdSave1", QStringLiteral("Save"), FrmOther, false);

    auto* file = new QHBoxLayout;
    file->addWidget(TxtDataFile, 1);
    file->addWidget(CmdBrowse);
    fileForm_ = new QFormLayout;
    fileForm_->addRow(QStringLiteral("Database File"), file);
    fileForm_->addRow(QStringLiteral("Password"), TxtDataPass);
    auto* column = new QVBoxLayout(FrmOther);
    column->addLayout(fileForm_);
    column->addLayout(ButtonRow(CmdConnected, CmdSave1));
    FrmOther->setVisible(false);
    return FrmOther;
}

// The examination belongs to the frame on show; showFrames() moves it there.
void SetDatabase::buildExamRow() {
    TxtExam = EditableList("TxtExam", FrmOther);
    examLabel_ = new QLabel(QStringLiteral("Select Exam"), FrmOther);
    examLabel_->setBuddy(TxtExam);
    fileForm_->addRow(examLabel_, TxtExam);
    // LblExam holds the chosen examination's ID as text, starting at "0", and is never shown;
    // chosen() turns its text into LngExam, so a window where no examination was picked carries
    // exam 0.
    LblExam = Named<QLabel>("LblExam", form_);
    LblExam->setText(QStringLiteral("0"));
    LblExam->setVisible(false);
}

// Each radio button's click passes its 1-based position to Option_Click, so Option1 gives 1 and
// Option4 gives 4. clicked fires only on the operator's click, not on setChecked, so selecting an
// option from code does not rerun Option_Click.
void SetDatabase::wire() {
    const QList<QRadioButton*> options = {Option1, Option2, Option3, Option4};
    for (int i = 0; i < options.size(); ++i)
        connect(options[i], &QRadioButton::clicked, this, [this, i] { Option_Click(i + 1); });
    // activated fires only when the operator picks an entry, not when code changes the current
    // index.
    connect(TxtEngine, &QComboBox::activated, this, &SetDatabase::TxtEngine_Click);
    connect(CmdSaveOnly, &QPushButton::clicked, this, &SetDatabase::CmdSaveOnly_Click);
    connect(CmdConnect, &QPushButton::clicked, this, &SetDatabase::CmdConnect_Click);
    connect(CmdSave, &QPushButton::clicked, this, &SetDatabase::CmdSave_Click);
    connect(CmdBrowse, &QPushButton::clicked, this, &SetDatabase::CmdBrowse_Click);
    connect(CmdConnected, &QPushButton::clicked, this, &SetDatabase::CmdConnected_Click);
    connect(CmdSave1, &QPushButton::clicked, this, &SetDatabase::CmdSave1_Click);
    // A save follows a successful Connect with the same user, password and file.
    connect(TxtUser, &QLineEdit::textChanged, CmdSave, [this] { CmdSave->setEnabled(false); });
    connect(TxtPassword, &QLineEdit::textChanged, CmdSave, [this] { CmdSave->setEnabled(false); });
    // TxtDataFile is read-only and has no typing to watch, so a newly browsed file disables
    // CmdSave1 in CmdBrowse_Click instead.
    connect(TxtDataPass, &QLineEdit::textChanged, CmdSave1,
            [this] { CmdSave1->setEnabled(false); });
    // Both a typed name and an entry picked from the list call TxtExam_Change, so either way of
    // choosing the examination is handled alike.
    connect(TxtExam, &QComboBox::editTextChanged, this, &SetDatabase::TxtExam_Change);
    connect(TxtExam, &QComboBox::activated, this, &SetDatabase::TxtExam_Change);
    // The server list is filled only when it gains focus, so the network is asked for servers only
    // once the operator goes to choose one.
    OnGotFocus(TxtServer, [this] { LoadList(); });
    // Entering the database list reloads it for the server, user and password now typed, and
    // withdraws Save, so a database picked there needs a new Connect before it can be saved.
    OnGotFocus(TxtDatabase, [this] {
        LoadDatabase(TxtServer->currentText(), TxtUser->text(), TxtPassword->text());
        CmdSave->setEnabled(false);
    });
    // An editable list takes the keys itself before its line does.
    const QList<QWidget*> filtered = {TxtServer,   TxtUser,     TxtPassword,
                                      TxtDatabase, TxtDataPass, TxtOffice};
    // TxtExam and the read-only TxtDataFile are left out of this list and get no key filter.
    for (QWidget* box : filtered)
        InstallQuoteKeyFilter(box);
    // The shortcut is a child of this window, so Escape closes it only while focus is inside the
    // window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}
