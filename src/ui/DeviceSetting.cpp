/*
 * Edits the office's modems as a list of PortSettingRow entries kept in rows_. One of them,
 * chosen_, is shown in the editor controls at a time. Before switching, adding or saving,
 * keepEditor copies the editor back into the chosen row; then showRow shows the new row and
 * listRows rebuilds the list. load fills rows_ from the store, and CmdSave writes every row back,
 * emits portSettingSaved and tells the gateway. Connect opens the chosen modem's port through the
 * gateway, and the computer's serial ports are listed so a device name can be picked.
 */
#include "ui/DeviceSetting.h"

#include "base/Numbers.h"
#include "gateway/AppContext.h"
#include "gateway/Gateway.h"
#include "gateway/ModemApplication.h"
#include "modem/StateExchange.h"
#include "store/ConfigurationReader.h"
#include "store/SecretBox.h"
#include "store/SettingsRows.h"
#include "ui/Controls.h"
#include "ui/ErrorBox.h"
#include "ui/SerialPorts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <limits>

namespace {

const QString SelectPort = QStringLiteral("Select Communication Port (Com Port) from the list.");
const QString PortInUse = QStringLiteral("Connection couldn't be established.");
const QString Connected = QStringLiteral("Modem successfully connected.");
const QString Saved = QStringLiteral("Port Setting Saved.");
const QString SelectApplication = QStringLiteral("Select Modem Device Application.");
const QString PinDigits = QStringLiteral("Enter the SIM PIN as 4 to 8 digits.");
// The stored PIN is never put into the field. showPin picks one of these placeholders depending on
// whether the row holds a PIN.
const QString PinKept = QStringLiteral("stored: left empty, it is kept");
const QString PinNone = QStringLiteral("none: the SIM asks for no PIN");

#ifdef Q_OS_WIN
const QString ApplicationFilter = QStringLiteral("ZTE MZ16 Manager (ZTE*.exe)");
constexpr bool ExecutablesOnly = false;
#else
// The vendor's manager exists only for Windows; here any program the office uses will do.
const QString ApplicationFilter = QStringLiteral("Programs (*)");
constexpr bool ExecutablesOnly = true;
#endif

const char* const PortColumns[] = {"Device", "Description", "Manufacturer", "Serial number"};
const char* const ModemColumns[] = {"Modem", "Port No", "Device", "Modem Application"};

// The port numbers of the list: 1 to 28 without 25, which can still be typed.
QStringList PortNumbers() {
    // Gives 27 entries: "1" to "24" and "26" to "28".
    QStringList numbers;
    for (int n = 1; n <= 28; ++n)
        if (n != 25)
            numbers.append(QString::number(n));
    return numbers;
}

// The typed number rounded, halves to even, to a 16-bit port number.
qint32 PortNumber(double typed) {
    // For example, 2.5 gives 2 and 3.5 gives 4. A result outside -32768..32767 raises Overflow
    // instead of being cut down.
    const double rounded = RoundHalfEven(typed);
    if (rounded < std::numeric_limits<qint16>::min() ||
        rounded > std::numeric_limits<qint16>::max())
        throw AppError(ErrorNumber::Overflow, QStringLiteral("Overflow"));
    return static_cast<qint32>(rounded);
}

QLabel* Caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

DeviceSetting::DeviceSetting(AppContext& ctx, Gateway& gateway, QWidget* parent)
    : QWidget(parent), ctx_(ctx), gateway_(gateway) {
    build();
    SetUpFixedWindow(this, "DeviceSetting", QStringLiteral("Device Setting"));
    connect(CmdExE, &QPushButton::clicked, this, &DeviceSetting::CmdExE_Click);
    connect(CmdRun, &QPushButton::clicked, this, &DeviceSetting::CmdRun_Click);
    connect(CmdTest, &QPushButton::clicked, this, &DeviceSetting::CmdTest_Click);
    connect(CmdSave, &QPushButton::clicked, this, &DeviceSetting::CmdSave_Click);
    connect(CmdRefresh, &QPushButton::clicked, this, &DeviceSetting::CmdRefresh_Click);
    connect(LstPorts, &QTreeWidget::itemClicked, this, &DeviceSetting::LstPorts_ItemClick);
    connect(CmdAdd, &QPushButton::clicked, this, &DeviceSetting::CmdAdd_Click);
    connect(CmdRemove, &QPushButton::clicked, this, &DeviceSetting::CmdRemove_Click);
    // item is null while the list is cleared. Otherwise its index maps straight into rows_,
    // because listRows adds one item per row in order.
    connect(LstModems, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            LstModems_Select(LstModems->indexOfTopLevelItem(item));
    });
}

namespace {

QTreeWidget* ListOf(const char* name, const char* const (&columns)[4], QWidget* parent) {
    auto* list = Named<QTreeWidget>(name, parent);
    list->setRootIsDecorated(false);
    // The column array's size sets the column count, so both lists get four columns.
    list->setColumnCount(static_cast<int>(std::size(columns)));
    QStringList headers;
    for (const char* column : columns)
        headers.append(QString::fromLatin1(column));
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

} // namespace

// Controls are made in the order Tab walks them: the modems, then the chosen one's port, system
// ports, device, application, buttons.
void DeviceSetting::build() {
    LstModems = ListOf("LstModems", ModemColumns, this);
    LstModems->setFixedSize(520, 80);
    CmdAdd = NamedButton("CmdAdd", QStringLiteral("Add"), this);
    CmdRemove = NamedButton("CmdRemove", QStringLiteral("Remove"), this);
    TxtPort = Named<QComboBox>("TxtPort", this);
    // The combo is editable, so a number missing from the list, such as 25 or 30, can be typed;
    // NumericValue reads it later.
    TxtPort->setEditable(true);
    TxtPort->addItems(PortNumbers());
    TxtPort->setCurrentText(QStringLiteral("1"));
    TxtModem = Named<QComboBox>("TxtModem", this);
    TxtModem->addItems({QStringLiteral("CDMA"), QStringLiteral("GSM")});
    // The modem kind is shown but cannot be changed. load sets it to GSM, and keepEditor copies it
    // into each row.
    TxtModem->setEnabled(false);
    LstPorts = ListOf("LstPorts", PortColumns, this);
    LstPorts->setFixedSize(520, 110);
    CmdRefresh = NamedButton("CmdRefresh", QStringLiteral("Refresh"), this);
    TxtPortName = Named<QLineEdit>("TxtPortName", this);
    TxtPortName->setPlaceholderText(QStringLiteral("none: the port number is used"));
    TxtApp = Named<QLineEdit>("TxtApp", this);
    TxtApp->setReadOnly(true);
    CmdExE = NamedButton("CmdExE", QStringLiteral("..."), this);
    CmdRun =
        NamedButton("CmdRun", QStringLiteral("Click to Run Modem Application if not open"), this);
    TxtPin = Named<QLineEdit>("TxtPin", this);
    TxtPin->setEchoMode(QLineEdit::Password);
    TxtPin->setMaxLength(8);
    CmdTest = NamedButton("CmdTest", QStringLiteral("Connect"), this);
    // The doubled ampersand shows as a single "&" in Qt's button text.
    CmdSave = NamedButton("CmdSave", QStringLiteral("Save && Close"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption(QStringLiteral("Modems of this office"), LstModems, this), 0, 0, 1, 2);
    auto* rowButtons = new QHBoxLayout;
    rowButtons->addStretch(1);
    rowButtons->addWidget(CmdAdd);
    rowButtons->addWidget(CmdRemove);
    grid->addLayout(rowButtons, 0, 2, 1, 2);
    grid->addWidget(LstModems, 1, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("Port No"), TxtPort, this), 2, 0);
    grid->addWidget(TxtPort, 2, 1);
    grid->addWidget(Caption(QStringLiteral("Modem"), TxtModem, this), 2, 2, Qt::AlignRight);
    grid->addWidget(TxtModem, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Serial ports of this computer"), this), 3, 0, 1, 3);
    grid->addWidget(CmdRefresh, 3, 3, Qt::AlignRight);
    grid->addWidget(LstPorts, 4, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("Device"), TxtPortName, this), 5, 0);
    grid->addWidget(TxtPortName, 5, 1, 1, 3);
    auto* app = new QHBoxLayout;
    app->addWidget(TxtApp, 1);
    app->addWidget(CmdExE);
    grid->addWidget(Caption(QStringLiteral("Modem Application"), TxtApp, this), 6, 0);
    grid->addLayout(app, 6, 1, 1, 3);
    grid->addWidget(CmdRun, 7, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("SIM PIN"), TxtPin, this), 8, 0);
    grid->addWidget(TxtPin, 8, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdTest);
    buttons->addWidget(CmdSave);
    grid->addLayout(buttons, 9, 0, 1, 4);
}

void DeviceSetting::load() {
    Guarded(this, [this] {
        TxtModem->setCurrentText(QStringLiteral("GSM"));
        // Read into a copy: only the modem application is taken over, as start-up would.
        Configuration stored = ctx_.config;
        // ReadPortSetting fills only the copy and returns the port number, which becomes the first
        // row's port.
        const qint32 port = ReadPortSetting(ctx_.store(), stored);
        ctx_.config.StrModemApp = stored.StrModemApp;
        rows_ = ReadPortSettingRows(ctx_.store());
        // The first row reads as start-up reads it; none stored is port 0.
        const PortSettingRow first{static_cast<double>(port), QStringLiteral("GSM"),
                                   stored.StrModemApp, stored.StrPortName,
                                   rows_.isEmpty() ? QString() : rows_.first().pin};
        // The first stored row is replaced by what ReadPortSetting read, keeping only its own PIN.
        if (rows_.isEmpty())
            rows_.append(first);
        else
            rows_.first() = first;
    });
    // If rows_ is still empty here, a blank GSM row on port 0 keeps chosen_ 0 a valid index for
    // showRow.
    if (rows_.isEmpty())
        rows_.append({0, QStringLiteral("GSM"), {}, {}, {}});
    chosen_ = 0;
    showRow(0);
    listRows();
    // This also fills the list of the computer's serial ports.
    CmdRefresh_Click();
}

void DeviceSetting::keepEditor() {
    // Precondition: chosen_ indexes an existing row.
    PortSettingRow& row = rows_[chosen_];
    // Port, kind, application and device always overwrite the row. The PIN changes only when the
    // typed text passes IsSimPin; an empty field leaves the row's PIN as it was.
    row.port = NumericValue(TxtPort->currentText());
    row.device = TxtModem->currentText();
    row.app = TxtApp->text();
    row.portName = TxtPortName->text().trimmed();
    // A PIN typed is kept protected; none typed keeps the row's own.
    if (IsSimPin(TxtPin->text()))
        row.pin = ProtectSecret(TxtPin->text(), ctx_.dataDir);
}

// The PIN itself is never shown; only whether one is kept.
void DeviceSetting::showPin(const PortSettingRow& row) {
    TxtPin->clear();
    TxtPin->setPlaceholderText(row.pin.isEmpty() ? PinNone : PinKept);
}

void DeviceSetting::showRow(int row) {
    // Only sets chosen_ and the editor. The list's highlight follows when listRows runs.
    chosen_ = row;
    const PortSettingRow& shown = rows_.at(row);
    TxtPort->setCurrentText(QString::number(shown.port));
    TxtApp->setText(shown.app);
    TxtPortName->setText(shown.portName);
    showPin(shown);
}

void DeviceSetting::listRows() {
    // Signals are blocked so that clearing and re-selecting does not fire currentItemChanged,
    // which would call LstModems_Select in the middle of the rebuild.
    const QSignalBlocker quiet(LstModems);
    LstModems->clear();
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const PortSettingRow& row = rows_.at(i);
        new QTreeWidgetItem(
            LstModems, {QString::number(i + 1), QString::number(row.port), row.portName, row.app});
    }
    LstModems->setCurrentItem(LstModems->topLevelItem(chosen_));
    // At least one row must remain, the same rule CmdRemove_Click checks.
    CmdRemove->setEnabled(rows_.size() > 1);
}

void DeviceSetting::LstModems_Select(int row) {
    // Choosing the shown row again, or an index outside rows_, does nothing. In particular
    // keepEditor does not run again for the same row.
    if (row < 0 || row >= rows_.size() || row == chosen_)
        return;
    // A failure inside Guarded does not stop the switch to the new row.
    Guarded(this, [this] { keepEditor(); });
    showRow(row);
    listRows();
}

// A new modem starts with the chosen one's application: offices use one maker's modems.
void DeviceSetting::CmdAdd_Click() {
    Guarded(this, [this] { keepEditor(); });
    // The new row has port 0, GSM, no device name and no PIN.
    rows_.append({0, QStringLiteral("GSM"), rows_.at(chosen_).app, {}, {}});
    showRow(static_cast<int>(rows_.size() - 1));
    listRows();
}

void DeviceSetting::CmdRemove_Click() {
    if (rows_.size() < 2)
        return;
    // Unsaved edits to the removed row go with it. The row before it is shown next, or row 0:
    // removing index 2 of three shows index 1, and removing index 0 shows the new index 0.
    rows_.removeAt(chosen_);
    showRow(std::max(0, chosen_ - 1));
    listRows();
}

void DeviceSetting::CmdRefresh_Click() {
    LstPorts->clear();
    // The list is rebuilt from scratch with the ports SerialPortRows gives now.
    for (const SerialPortRow& port : SerialPortRows())
        new QTreeWidgetItem(LstPorts,
                            {port.device, port.description, port.manufacturer, port.serialNumber});
}

void DeviceSetting::LstPorts_ItemClick(const QTreeWidgetItem* item) {
    if (item)
        TxtPortName->setText(item->text(0));
}

void DeviceSetting::CmdExE_Click() {
    const QString file = Dialogs::current().openFile(this, ApplicationFilter, ExecutablesOnly);
    if (!file.isEmpty()) // a cancelled dialog keeps the application chosen before
        TxtApp->setText(file);
}

void DeviceSetting::CmdRun_Click() {
    // A path made only of blanks counts as none.
    if (WithoutBlanks(TxtApp->text()).isEmpty()) {
        Dialogs::current().critical(this, SelectApplication);
        return;
    }
    StartModemApplication(TxtApp->text());
}

void DeviceSetting::CmdTest_Click() {
    const double number = NumericValue(TxtPort->currentText());
    const QString device = TxtPortName->text().trimmed();
    // A device chosen by name needs no number.
    if (number == 0 && device.isEmpty()) {
        Dialogs::current().critical(this, SelectPort);
        return;
    }
    Guarded(this, [&] {
        // modem may be null when the gateway has no modem at the chosen index yet.
        const ModemUnit* modem = gateway_.modem(chosen_);
        if (modem && modem->link().isOpen()) {
            Dialogs::current().critical(this, PortInUse);
            return;
        }
        // PortNumber may raise Overflow here; it is handled inside Guarded like a failure to open
        // the port.
        gateway_.OpenModemPort(PortChoice{PortNumber(number), device}, chosen_);
        Dialogs::current().info(this, Connected);
    });
    // Save is enabled after every Connect attempt that gets past the port check, whether or not
    // the port opened.
    CmdSave->setEnabled(true);
}

void DeviceSetting::CmdSave_Click() {
    // An empty PIN is allowed and keeps the stored one. Any other text must pass IsSimPin, and it
    // is checked before anything is kept.
    const QString typedPin = TxtPin->text();
    if (!typedPin.isEmpty() && !IsSimPin(typedPin)) {
        Dialogs::current().critical(this, PinDigits);
        return;
    }
    Guarded(this, [this] {
        // keepEditor runs before listRows, so the list shows the edited row before the whole set
        // is written.
        keepEditor();
        listRows();
        SavePortSettingRows(ctx_.store(), rows_);
        // Clears the field, so the PIN just typed does not stay in it, and shows whether a PIN is
        // now kept.
        showPin(rows_.at(chosen_));
        Dialogs::current().info(this, Saved);
        emit portSettingSaved();
        // The gateway is told after the rows are in the store and after the signal has been
        // emitted.
        gateway_.PortSettingsChanged();
    });
}
