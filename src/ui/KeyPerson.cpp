/*
 * Key-person maintenance window. A click on the list stores the person's serial in the hidden
 * LblSN and loads that row into the boxes. The button captions carry the mode: Add toggles with
 * Cancel, Edit toggles with Cancel, and the Delete button becomes Save or Update. CmdDelete_Click
 * chooses its action from that caption. Storing checks the fields, writes through the store
 * functions, can queue a registration message and reloads the list. Each store call runs inside
 * Guarded, so a failing call shows an error box and the window keeps its mode.
 */
#include "ui/KeyPerson.h"

#include "base/Numbers.h"
#include "gateway/AppContext.h"
#include "store/KeyPersons.h"
#include "store/SendQueue.h"
#include "store/StoreFormats.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/KeyFilters.h"
#include "ui/SelectTextOnFocus.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString AddCaption = QStringLiteral("&Add");
const QString CancelCaption = QStringLiteral("&Cancel");
const QString EditCaption = QStringLiteral("&Edit");
const QString DeleteCaption = QStringLiteral("&Delete");
const QString SaveCaption = QStringLiteral("&Save");
const QString UpdateCaption = QStringLiteral("&Update");

const QString SureToDelete = QStringLiteral("Are you sure to delete the record ?");
const QString EnterName = QStringLiteral("Enter Name of key person.");
const QString EnterPost = QStringLiteral("Enter post of key person.");
const QString EnterMobile = QStringLiteral("Enter Valid mobile number.");
const QString SendRegistration = QStringLiteral("Send SMS for registration information ?");
const QString RegistrationMessage =
    QStringLiteral("DTR Service.\r\nType DTR 2068.05.01 A or B or C or D or L or S (any one) and "
                   "send us.\r\nThanks !");

// A list entry: the serial as three digits, a blank, the name. The serial itself rides along,
// so that serials beyond 999 still find their own person.
QString EntryText(const KeyPersonRow& person) {
    // The number is zero-padded to a minimum width of three: serial 7 with name "Ram" gives "007
    // Ram", and serial 1234 gives "1234 ...", never cut short.
    return QStringLiteral("%1 ").arg(person.sn, 3, 10, QLatin1Char('0')) + person.name;
}

QLineEdit* TextBox(const char* name, int maxLength, QWidget* parent) {
    auto* box = Named<QLineEdit>(name, parent);
    box->setMaxLength(maxLength);
    // Every text box selects its whole text when it gets focus, so typing replaces the old value.
    SelectTextWhenFocused(box);
    return box;
}

} // namespace

KeyPerson::KeyPerson(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    build();
    SetUpFixedWindow(this, "KeyPerson", QStringLiteral("Key Person Setting"));
    connect(List1, &QListWidget::itemClicked, this, &KeyPerson::List1_Click);
    connect(CmdAdd, &QPushButton::clicked, this, &KeyPerson::CmdAdd_Click);
    connect(CmdEdit, &QPushButton::clicked, this, &KeyPerson::CmdEdit_Click);
    connect(CmdDelete, &QPushButton::clicked, this, &KeyPerson::CmdDelete_Click);
}

void KeyPerson::build() {
    List1 = Named<QListWidget>("List1", this);
    List1->setFixedWidth(200);
    TxtName = TextBox("TxtName", 40, this);
    // Name and post reject the apostrophe, the double quote and "[".
    InstallQuoteKeyFilter(TxtName);
    TxtPost = TextBox("TxtPost", 40, this);
    InstallQuoteKeyFilter(TxtPost);
    TxtMobile = TextBox("TxtMobile", 10, this);
    // The mobile box takes digits and Backspace only, no decimal point, at most 10 characters.
    InstallNumericKeyFilter(TxtMobile, false);
    ChUsed = Named<QCheckBox>("ChUsed", this);
    ChUsed->setText(QStringLiteral("Daily Transaction Report (DTR) User."));
    CmdAdd = NamedButton("CmdAdd", AddCaption, this);
    CmdEdit = NamedButton("CmdEdit", EditCaption, this, false);
    CmdDelete = NamedButton("CmdDelete", DeleteCaption, this, false);
    LblSN = Named<QLabel>("LblSN", this);
    LblSN->setText(QStringLiteral("0"));
    // Hidden; "0" means no person has been chosen, and deleteShown does nothing while it holds 0.
    LblSN->setVisible(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(List1, 0, 0, 6, 1);
    const QList<QPair<QString, QLineEdit*>> boxes = {{QStringLiteral("Name"), TxtName},
                                                     {QStringLiteral("Post"), TxtPost},
                                                     {QStringLiteral("Mobile No"), TxtMobile}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(boxes[i].first, this);
        // The labels are named Label1(0), Label1(1) and Label1(2), in the order of boxes.
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        label->setBuddy(boxes[i].second);
        grid->addWidget(label, i, 1);
        grid->addWidget(boxes[i].second, i, 2);
    }
    TxtName->setMinimumWidth(220);
    // The check box goes in row 3, under the mobile box, in the column of the text boxes.
    grid->addWidget(ChUsed, 3, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CmdAdd);
    buttons->addWidget(CmdEdit);
    buttons->addWidget(CmdDelete);
    grid->addLayout(buttons, 5, 1, 1, 2);
    // Row 4 takes the spare height, which keeps the buttons in row 5 at the bottom.
    grid->setRowStretch(4, 1);
}

void KeyPerson::load() {
    Guarded(this, [this] { LoadList(); });
}

void KeyPerson::LoadList() {
    List1->clear();
    for (const KeyPersonRow& person : ReadKeyPersons(ctx_.store())) {
        auto* entry = new QListWidgetItem(EntryText(person), List1);
        // The serial is stored in UserRole, and List1_Click reads it back from there rather than
        // from the text.
        entry->setData(Qt::UserRole, person.sn);
    }
}

void KeyPerson::LoadData(qint32 LngSN) {
    const std::optional<KeyPersonRow> person = ReadKeyPerson(ctx_.store(), LngSN);
    // If there is no row for that serial, the boxes and buttons stay as they were.
    if (!person)
        return;
    TxtName->setText(person->name);
    TxtPost->setText(person->post);
    TxtMobile->setText(person->mobile);
    ChUsed->setChecked(person->used);
    // Edit and Delete become enabled only once a person has been loaded.
    CmdDelete->setEnabled(true);
    CmdEdit->setEnabled(true);
}

void KeyPerson::List1_Click(const QListWidgetItem* item) {
    if (!item)
        return;
    Guarded(this, [&] {
        const qint32 sn = item->data(Qt::UserRole).toInt();
        LblSN->setText(QString::number(sn));
        LoadData(sn);
    });
}

void KeyPerson::CmdAdd_Click() {
    // The mode is read from the caption: "&Add" means browsing, so this click starts adding;
    // otherwise it cancels.
    const bool adding = CmdAdd->text() == AddCaption;
    CmdAdd->setText(adding ? CancelCaption : AddCaption);
    CmdDelete->setText(adding ? SaveCaption : DeleteCaption);
    // While adding, Delete shows Save and is enabled. On cancel it returns to Delete but stays
    // disabled until another person is clicked.
    CmdDelete->setEnabled(adding);
    CmdEdit->setEnabled(false);
    // The list is disabled while adding, so a click cannot load another person over the boxes
    // being typed in.
    List1->setEnabled(!adding);
    if (!adding)
        return; // what was typed stays in the boxes
    TxtName->clear();
    TxtPost->clear();
    TxtMobile->clear();
    TxtName->setFocus(Qt::OtherFocusReason);
}

void KeyPerson::CmdEdit_Click() {
    // Editing disables Add and turns Delete into Update. Cancel restores the Add and Delete
    // captions and re-enables Add.
    const bool editing = CmdEdit->text() == EditCaption;
    CmdAdd->setEnabled(!editing);
    CmdDelete->setText(editing ? UpdateCaption : DeleteCaption);
    CmdEdit->setText(editing ? CancelCaption : EditCaption);
    List1->setEnabled(!editing);
    if (editing)
        TxtName->setFocus(Qt::OtherFocusReason);
}

void KeyPerson::CmdDelete_Click() {
    const QString caption = CmdDelete->text();
    // The action follows the caption; any other caption does nothing.
    if (caption == DeleteCaption)
        deleteShown();
    else if (caption == SaveCaption || caption == UpdateCaption)
        storePerson(caption == SaveCaption);
}

void KeyPerson::deleteShown() {
    const qint32 sn = LblSN->text().toInt();
    // A serial of 0 (none chosen) or a No answer, which is the default button, leaves the record
    // untouched.
    if (sn == 0 || !Dialogs::current().ask(this, SureToDelete))
        return;
    Guarded(this, [&] {
        DeleteKeyPerson(ctx_.store(), sn);
        LoadList();
    });
}

// Checks name, post and mobile in that order and stops at the first failure with its message. A
// name or post made only of blanks counts as empty.
bool KeyPerson::valid() {
    if (WithoutBlanks(TxtName->text()).isEmpty()) {
        Dialogs::current().critical(this, EnterName);
        return false;
    }
    if (WithoutBlanks(TxtPost->text()).isEmpty()) {
        Dialogs::current().plain(this, EnterPost);
        return false;
    }
    if (!IsValidMobile(TxtMobile->text())) {
        Dialogs::current().critical(this, EnterMobile);
        return false;
    }
    return true;
}

void KeyPerson::storePerson(bool adding) {
    if (!valid())
        return;
    // The ten digits are kept as text, the form the daily report's sender check compares.
    const QString mobile = ShortestDecimal(NumericValue(TxtMobile->text()));
    // stored is false when the write, the offer or the reload throws AppError.
    const bool stored = Guarded(this, [&] {
        KeyPersonRow person{LblSN->text().toInt(), TxtName->text(), TxtPost->text(), mobile,
                            ChUsed->isChecked()};
        if (adding)
            AddKeyPerson(ctx_.store(), person);
        else
            UpdateKeyPerson(ctx_.store(), person);
        // The registration offer follows both adding and updating, whenever the DTR box is ticked.
        if (ChUsed->isChecked())
            offerRegistrationMessage(mobile);
        LoadList();
    });
    if (!stored)
        return; // the window stays in its mode
    // After a successful store the window goes back to browsing; Delete stays disabled until a
    // person is clicked.
    List1->setEnabled(true);
    CmdDelete->setText(DeleteCaption);
    CmdDelete->setEnabled(false);
    // When adding, Edit is left disabled, as CmdAdd_Click left it.
    if (adding) {
        CmdAdd->setText(AddCaption);
        return;
    }
    // After an update, Add comes back and Edit returns to its caption but stays disabled until the
    // next pick.
    CmdAdd->setEnabled(true);
    CmdEdit->setText(EditCaption);
    CmdEdit->setEnabled(false);
}

void KeyPerson::offerRegistrationMessage(const QString& mobile) {
    // No is the default, so pressing Enter in the box queues nothing.
    if (!Dialogs::current().ask(this, SendRegistration))
        return;
    const QDateTime now = ctx_.now();
    // Queues one message to the number, stamped with the current date and time in the store's
    // formats.
    QueueMessages(ctx_.store(), {{NumericValue(mobile),
                                  RegistrationMessage,
                                  StoreDate(now),
                                  StoreTime(now),
                                  QStringLiteral("..."),
                                  {}}});
}
