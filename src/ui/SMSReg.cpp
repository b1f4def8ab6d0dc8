/*
 * Lets the operator look a member up, see the member's service settings and store changes to them
 * through the books. A key press in TxtSearch sets numeric_, and the text change that follows
 * starts a number or text search on worker_. showMembers fills LstSearch with display names and
 * the hidden LstMCode with codes, row for row, and the selected row loads that member's details.
 * Update writes a ServiceChoice built from the form and, for an enrolled member, may queue a
 * message built from accounts_. Each finished search, detail load, update or failure emits
 * settled, but load's success emits nothing.
 */
#include "ui/SMSReg.h"

#include "base/Numbers.h"
#include "store/SendQueue.h"
#include "store/StoreFormats.h"
#include "ui/BooksJobs.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/KeyPress.h"
#include "ui/MemberSearch.h"
#include "ui/SearchList.h"
#include "ui/SelectTextOnFocus.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// The yes/no question updated asks before it queues the message.
const QString SendRegistration = QStringLiteral("Send SMS for registration information ?");

// Four lines joined by CR LF, with the accounts text after the A/C caption: accounts_ of "101,
// 202" gives a second line reading A/C: 101, 202.
QString RegistrationMessage(const QString& accounts) {
    return QStringList{QStringLiteral("Dear Sir/Madam "), QStringLiteral("A/C: ") + accounts,
                       QStringLiteral("Type BAL or MST <Space> A/C and send."),
                       QStringLiteral("Thanks !")}
        .join(QStringLiteral("\r\n"));
}

QLabel* NamedLabel(const char* name, const QString& caption, QWidget* parent) {
    auto* label = Named<QLabel>(name, parent);
    label->setText(caption);
    return label;
}

} // namespace

// The widgets are built before wire connects their signals, because every connect and hook there
// needs the pointers that build sets.
SMSReg::SMSReg(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), worker_(QStringLiteral("member registration")) {
    build();
    SetUpFixedWindow(this, "SMSReg", QStringLiteral("Customer Registration for Telvora"));
    wire();
}

// Both pending jobs are cancelled here because their result callbacks capture this and fill the
// window's widgets.
SMSReg::~SMSReg() {
    searching_.cancel();
    details_.cancel();
}

QGroupBox* SMSReg::buildServices() {
    Frame1 = Named<QGroupBox>("Frame1", this);
    Frame1->setTitle(QStringLiteral("Telvora (Auto Reply):"));
    ChBal = NamedCheckBox("ChBal", QStringLiteral("Bal Check"), Frame1);
    ChMini = NamedCheckBox("ChMini", QStringLiteral("Statement"), Frame1);
    ChAC = NamedCheckBox("ChAC", QStringLiteral("A/C Transfer"), Frame1, false);
    ChRecharge = NamedCheckBox("ChRecharge", QStringLiteral("Recharge"), Frame1, false);
    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(ChBal, 0, 0);
    grid->addWidget(ChMini, 0, 1);
    grid->addWidget(ChAC, 1, 0);
    grid->addWidget(ChRecharge, 1, 1);
    return Frame1;
}

QGroupBox* SMSReg::buildCharges() {
    Frame2 = Named<QGroupBox>("Frame2", this);
    Frame2->setTitle(QStringLiteral("Service Charge:"));
    TxtPerSMS = Named<QLineEdit>("TxtPerSMS", Frame2);
    TxtAnual = Named<QLineEdit>("TxtAnual", Frame2);
    auto* grid = new QGridLayout(Frame2);
    grid->addWidget(NamedLabel("Label2", QStringLiteral("Per SMS Rs."), Frame2), 0, 0);
    grid->addWidget(TxtPerSMS, 0, 1);
    grid->addWidget(NamedLabel("Label3", QStringLiteral("Annual Rs."), Frame2), 1, 0);
    grid->addWidget(TxtAnual, 1, 1);
    return Frame2;
}

void SMSReg::build() {
    Label5 = NamedLabel("Label5", QStringLiteral("Customer Details:"), this);
    TxtSearch = Named<QLineEdit>("TxtSearch", this);
    LstSearch = Named<QListWidget>("LstSearch", this);
    LstSearch->setFixedSize(280, 300);
    LstMCode = Named<QListWidget>("LstMCode", this);
    // Never shown: it holds each listed member's code at the same row as that member's name in
    // LstSearch.
    LstMCode->setVisible(false);
    Label6 = NamedLabel("Label6", QStringLiteral("Customer A/C Details:"), this);
    LstDetails = Named<QListWidget>("LstDetails", this);
    LstDetails->setFixedSize(300, 120);
    TxtMobile = Named<QLineEdit>("TxtMobile", this);
    ChUse = NamedCheckBox("ChUse", QStringLiteral("Use Telvora"), this);
    CmdUpdate = NamedButton("CmdUpdate", QStringLiteral("Update"), this, false);

    auto* right = new QVBoxLayout;
    right->addWidget(Label6);
    right->addWidget(LstDetails);
    auto* mobile = new QHBoxLayout;
    mobile->addWidget(new QLabel(QStringLiteral("Mobile No:"), this));
    mobile->addWidget(TxtMobile);
    right->addLayout(mobile);
    right->addWidget(buildServices());
    right->addWidget(buildCharges());
    right->addWidget(ChUse);
    right->addWidget(CmdUpdate, 0, Qt::AlignRight);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label5, 0, 0);
    grid->addWidget(TxtSearch, 1, 0);
    grid->addWidget(LstSearch, 2, 0);
    grid->addLayout(right, 0, 1, 3, 1);
}

void SMSReg::wire() {
    SelectTextWhenFocused(TxtSearch);
    OnKeyPress(TxtSearch, [this](int& key) { TxtSearch_KeyPress(key); });
    OnKeyDown(TxtSearch, [this](int key) { TxtSearch_KeyDown(key); });
    connect(TxtSearch, &QLineEdit::textChanged, this, &SMSReg::TxtSearch_Change);
    connect(LstSearch, &QListWidget::currentRowChanged, this, &SMSReg::LstSearch_Click);
    connect(CmdUpdate, &QPushButton::clicked, this, &SMSReg::CmdUpdate_Click);
}

void SMSReg::load() {
    // The job does nothing with the session and its success handler is empty, so only a failure is
    // ever reported or emits settled.
    Guarded(this, [this] {
        CallOnBooks<bool>(
            worker_, CurrentBooks(ctx_), [](const AccountingSession&) { return true; }, {},
            [this](const AppError& error) { failed(error); });
    });
}

// Emitting settled after the error box lets anything waiting on a search, load or update go on as
// if it had finished.
void SMSReg::failed(const AppError& error) {
    Dialogs::current().critical(this, error.text());
    emit settled();
}

void SMSReg::TxtSearch_KeyPress(int& KeyAscii) {
    // A digit key sets the flag whatever the text; any other key keeps it only when IsNumericText
    // accepts the box's text. KeyAscii is left unchanged.
    numeric_ = (KeyAscii >= '0' && KeyAscii <= '9') || IsNumericText(TxtSearch->text());
}

void SMSReg::TxtSearch_KeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        MoveListSelection(key, LstSearch);
}

void SMSReg::TxtSearch_Change() {
    if (numeric_)
        loadNameN(TxtSearch->text());
    else
        loadNameT(TxtSearch->text());
}

void SMSReg::loadNameN(const QString& StrText) {
    search([StrText](const AccountingSession& s) { return FindMembersByNumber(s, StrText); });
}

void SMSReg::loadNameT(const QString& StrText) {
    search([StrText](const AccountingSession& s) {
        return MatchMembersByText(ReadMemberNames(s), StrText);
    });
}

// Only the latest search counts: typing on gives up the one before.
void SMSReg::search(std::function<QList<MemberName>(const AccountingSession&)> find) {
    searching_.cancel();
    Guarded(this, [&] {
        // The handle is kept so the next search or the destructor can cancel this one; find is
        // moved in and is not used again here.
        searching_ = CallOnBooks<QList<MemberName>>(
            worker_, CurrentBooks(ctx_), std::move(find),
            [this](const QList<MemberName>& members) { showMembers(members); },
            [this](const AppError& error) { failed(error); });
    });
}

void SMSReg::showMembers(const QList<MemberName>& members) {
    {
        // Signals are held while the lists are refilled, so clearing, adding and ShowListMatch's
        // row change do not each run LstSearch_Click and start a detail load.
        const QSignalBlocker quiet(LstSearch);
        LstSearch->clear();
        LstMCode->clear();
        for (const MemberName& member : members) {
            LstSearch->addItem(MemberDisplayName(member.name));
            LstMCode->addItem(QString::number(member.mcode));
        }
        ShowListMatch(LstSearch, TxtSearch->text());
    }
    if (LstSearch->count() > 0) {
        // Going through -1 makes currentRowChanged fire even when the silent ShowListMatch already
        // left row 0 current: -1 runs LstSearch_Click with no load, then 0 loads the first member.
        LstSearch->setCurrentRow(-1);
        LstSearch->setCurrentRow(0); // loads the first member, as a click would
    }
    LstMCode->setCurrentRow(LstSearch->currentRow());
    // Emitted once the names are shown; the first member's details emit settled again when they
    // arrive.
    emit settled();
}

void SMSReg::LstSearch_Click() {
    const int row = LstSearch->currentRow();
    LstMCode->setCurrentRow(row);
    if (row >= 0)
        LoadDetails(LstMCode->item(row)->text().toLongLong());
}

void SMSReg::LoadDetails(qint64 LngMCode) {
    // The detail job for the previous row is cancelled before the new one starts, as search does
    // for names.
    details_.cancel();
    Guarded(this, [&] {
        details_ = CallOnBooks<MemberServices>(
            worker_, CurrentBooks(ctx_),
            [LngMCode](const AccountingSession& s) { return ReadMemberServices(s, LngMCode); },
            [this](const MemberServices& member) { showDetails(member); },
            [this](const AppError& error) { failed(error); });
    });
}

void SMSReg::showDetails(const MemberServices& member) {
    LstDetails->clear();
    LstDetails->addItems(member.accounts);
    // Kept for the registration message that updated may queue after an update.
    accounts_ = member.accountCodes.join(QStringLiteral(", "));
    ChUse->setChecked(member.use);
    ChBal->setChecked(member.balance);
    ChMini->setChecked(member.statement);
    ChAC->setChecked(member.transfer);
    TxtMobile->setText(member.mobile);
    TxtPerSMS->setText(Money(member.perSms));
    TxtAnual->setText(Money(member.annual));
    // Update is offered only for a member with at least one account line shown.
    CmdUpdate->setEnabled(LstDetails->count() > 0);
    emit settled();
}

void SMSReg::CmdUpdate_Click() {
    const QListWidgetItem* code = LstMCode->currentItem();
    if (!code)
        return;
    // An empty mobile number is stored as "0", and both charges go through NumericValue.
    const ServiceChoice choice{code->text().toLongLong(),
                               TxtMobile->text().isEmpty() ? QStringLiteral("0")
                                                           : TxtMobile->text(),
                               ChUse->isChecked(),
                               ChBal->isChecked(),
                               ChMini->isChecked(),
                               ChAC->isChecked(),
                               NumericValue(TxtPerSMS->text()),
                               NumericValue(TxtAnual->text())};
    const QString name = LstSearch->currentItem() ? LstSearch->currentItem()->text() : QString();
    CmdUpdate->setEnabled(false); // until the books have answered
    // When Guarded returns false the button is re-enabled below; a failure reported later
    // re-enables it in the error callback.
    const bool given = Guarded(this, [&] {
        CallOnBooks<bool>(
            worker_, CurrentBooks(ctx_),
            [choice](const AccountingSession& s) {
                UpdateMemberServices(s, choice);
                return true;
            },
            [this, choice, name](bool) { updated(choice, name); },
            [this](const AppError& error) {
                CmdUpdate->setEnabled(true);
                failed(error);
            });
    });
    if (!given)
        CmdUpdate->setEnabled(true);
}

// The row is stored; the message is offered to an enrolled member only.
void SMSReg::updated(const ServiceChoice& choice, const QString& name) {
    if (choice.use && Dialogs::current().ask(this, SendRegistration)) {
        // One reading of the clock gives both the stored date and the stored time, so the two
        // cannot straddle midnight.
        const QDateTime now = ctx_.now();
        const bool queued = Guarded(this, [&] {
            QueueMessages(ctx_.store(), {{NumericValue(choice.mobile),
                                          RegistrationMessage(accounts_),
                                          StoreDate(now),
                                          StoreTime(now),
                                          name,
                                          {}}});
        });
        // If queuing fails, Update is offered again so the operator can retry, and settled is
        // still emitted.
        if (!queued) {
            CmdUpdate->setEnabled(true);
            emit settled();
            return;
        }
    }
    // After a stored update, whether or not a message was queued, Update stays off until
    // showDetails loads a member again.
    CmdUpdate->setEnabled(false);
    emit settled();
}
