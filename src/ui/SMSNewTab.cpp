// The New tab of the messaging window: the Mobile No box and queueing a message.
#include "base/Numbers.h"
#include "gateway/AppContext.h"
#include "gateway/ComposedCount.h"
#include "gateway/Gateway.h"
#include "store/SendQueue.h"
#include "ui/ErrorBox.h"
#include "ui/MessageBoxText.h"
#include "ui/MobileNumberText.h"
#include "ui/SMS.h"

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

const QString EnterMobile = QStringLiteral("Enter Mobile no.");
const QString GsmOnly = QStringLiteral("Enter GSM mobile number only.");
const QString TenDigits = QStringLiteral("Enter GSM mobile number in 10 Digits.");
const QString TypeText = QStringLiteral("Type Text as message in the text box.");
const QString SureToSend =
    QStringLiteral("Message will be sent when divice is connected.\r\n\r\nAre you sure to send ?");
const QString WillBeSent = QStringLiteral("Message will be sent after divice connected.");

// The point where typed text would go: the start of the selection if there is one, otherwise the
// cursor position.
qsizetype SelStart(const QLineEdit* box) {
    return box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
}

void Refuse(QWidget* parent, const QString& message) {
    Dialogs::current().critical(parent, message);
}

} // namespace

void SMS::Option1_Click() {
    TxtMobile->setReadOnly(false);
}

void SMS::Option2_Click() {
    CmdBrowse->setEnabled(true);
    // Under Multiple, Mobile No cannot be typed in; its numbers come from the pickers reached
    // through Browse.
    TxtMobile->setReadOnly(true);
}

void SMS::TxtMobile_KeyPress(int& KeyAscii) {
    KeyAscii = MobileNoKeyFilter(KeyAscii, TxtMobile->text(), SelStart(TxtMobile));
}

void SMS::TxtMsg_Change() {
    const QString text = BoxText(TxtMsg);
    // The count depends on the office in the configuration as well as the text. An empty text
    // shows an empty label.
    LblCount->setText(text.isEmpty()
                          ? QString()
                          : MessageCountText(ComposedMessageCount(text, ctx_.config.StrOffice)));
}

void SMS::TxtMobile_LostFocus() {
    TxtMobile->setText(detectError(TxtMobile->text()));
}

QMenu* SMS::browseMenu() const {
    const QString login = LoginType(ctx_.config);
    if (login == QStringLiteral("ZEK"))
        return MnuZEK;
    if (login == QStringLiteral("SMS"))
        return MnuSchool;
    return nullptr; // a cable office and any other login type are offered nothing
}

void SMS::CmdBrowse_Click() {
    Guarded(this, [this] {
        // When readSettings returns false, the Groups picker opens directly instead of the menu.
        if (!ctx_.readSettings()) {
            openPicker(Picker::Groups);
            return;
        }
        if (QMenu* menu = browseMenu())
            menu->popup(QCursor::pos());
    });
}

void SMS::CmdSend_Click() {
    const QString mobile = TxtMobile->text();
    if (WithoutBlanks(mobile).isEmpty())
        return Refuse(this, EnterMobile);
    // Any comma makes it a batch. sendToMany drops pieces that fail IsValidMobile without telling
    // the operator and asks for no confirmation.
    if (mobile.contains(u','))
        sendToMany(mobile);
    else
        sendToOne(mobile);
}

void SMS::sendToMany(const QString& mobiles) {
    if (WithoutBlanks(TxtMsg->toPlainText()).isEmpty())
        return Refuse(this, TypeText);
    // No tick may send a part of the batch before all of it is queued.
    gateway_.SetTimerInterval(0);
    // If no piece passes, an empty list goes to queue.
    QStringList numbers;
    for (const QString& number : mobiles.split(u','))
        if (IsValidMobile(number))
            numbers.append(number);
    if (queue(numbers))
        finishSend();
}

void SMS::sendToOne(const QString& mobile) {
    // The checks stop at the first that fails. "981234567" passes the first and is refused for
    // having nine characters; "9812345678" passes both.
    if (mobile.startsWith(QStringLiteral("97")))
        return Refuse(this, GsmOnly);
    if (mobile.size() != 10)
        return Refuse(this, TenDigits);
    if (WithoutBlanks(TxtMsg->toPlainText()).isEmpty())
        return Refuse(this, TypeText);
    if (!Dialogs::current().ask(this, SureToSend))
        return;
    if (queue({mobile}))
        finishSend();
}

bool SMS::queue(const QStringList& numbers) {
    // Only sendToMany stops the timer beforehand. On failure it is set back here; on success
    // finishSend sets it back after its dialog closes.
    const bool queued = Guarded(this, [&] {
        QueueMessage(ctx_.store(), numbers, BoxText(TxtMsg), TxtName->text(), *ctx_.clock);
    });
    if (!queued)
        gateway_.SetTimerInterval(Gateway::QueueingInterval);
    return queued;
}

// The fields are cleared only after a successful queue, so a failed send keeps the text for
// another try.
void SMS::finishSend() {
    Dialogs::current().info(this, WillBeSent);
    TxtMobile->clear();
    TxtName->clear();
    TxtMsg->clear();
    gateway_.SetTimerInterval(Gateway::QueueingInterval);
}
