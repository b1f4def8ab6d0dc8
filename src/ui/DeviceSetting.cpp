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
#include <QTreeWidget>
#include <limits>

namespace {

const QString SelectPort = QStringLiteral("Select Communication Port (Com Port) from the list.");
const QString PortInUse = QStringLiteral("Connection couldn't be established.");
const QString Connected = QStringLiteral("Modem successfully connected.");
const QString Saved = QStringLiteral("Port Setting Saved.");
const QString SelectApplication = QStringLiteral("Select Modem Device Application.");
const QString PinDigits = QStringLiteral("Enter the SIM PIN as 4 to 8 digits.");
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

// The port numbers of the list: 1 to 28 without 25, which can still be typed.
QStringList PortNumbers() {
    QStringList numbers;
    for (int n = 1; n <= 28; ++n)
        if (n != 25)
            numbers.append(QString::number(n));
    return numbers;
}

// The typed number rounded, halves to even, to a 16-bit port number.
qint32 PortNumber(double typed) {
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
}

// Controls are made in the order Tab walks them: port, system ports, device, application,
// buttons.
void DeviceSetting::build() {
    TxtPort = Named<QComboBox>("TxtPort", this);
    TxtPort->setEditable(true);
    TxtPort->addItems(PortNumbers());
    TxtPort->setCurrentText(QStringLiteral("1"));
    TxtModem = Named<QComboBox>("TxtModem", this);
    TxtModem->addItems({QStringLiteral("CDMA"), QStringLiteral("GSM")});
    TxtModem->setEnabled(false);
    LstPorts = Named<QTreeWidget>("LstPorts", this);
    LstPorts->setRootIsDecorated(false);
    LstPorts->setColumnCount(static_cast<int>(std::size(PortColumns)));
    QStringList headers;
    for (const char* column : PortColumns)
        headers.append(QString::fromLatin1(column));
    LstPorts->setHeaderLabels(headers);
    LstPorts->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
    CmdSave = NamedButton("CmdSave", QStringLiteral("Save && Close"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Caption(QStringLiteral("Port No"), TxtPort, this), 0, 0);
    grid->addWidget(TxtPort, 0, 1);
    grid->addWidget(Caption(QStringLiteral("Modem"), TxtModem, this), 0, 2, Qt::AlignRight);
    grid->addWidget(TxtModem, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Serial ports of this computer"), this), 1, 0, 1, 3);
    grid->addWidget(CmdRefresh, 1, 3, Qt::AlignRight);
    grid->addWidget(LstPorts, 2, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("Device"), TxtPortName, this), 3, 0);
    grid->addWidget(TxtPortName, 3, 1, 1, 3);
    auto* app = new QHBoxLayout;
    app->addWidget(TxtApp, 1);
    app->addWidget(CmdExE);
    grid->addWidget(Caption(QStringLiteral("Modem Application"), TxtApp, this), 4, 0);
    grid->addLayout(app, 4, 1, 1, 3);
    grid->addWidget(CmdRun, 5, 0, 1, 4);
    grid->addWidget(Caption(QStringLiteral("SIM PIN"), TxtPin, this), 6, 0);
    grid->addWidget(TxtPin, 6, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdTest);
    buttons->addWidget(CmdSave);
    grid->addLayout(buttons, 7, 0, 1, 4);
}

void DeviceSetting::load() {
    Guarded(this, [this] {
        TxtModem->setCurrentText(QStringLiteral("GSM"));
        // Read into a copy: only the modem application is taken over, as start-up would.
        Configuration stored = ctx_.config;
        TxtPort->setCurrentText(QString::number(ReadPortSetting(ctx_.store(), stored)));
        ctx_.config.StrModemApp = stored.StrModemApp;
        TxtApp->setText(stored.StrModemApp);
        TxtPortName->setText(stored.StrPortName);
        // The PIN itself is never shown; only whether one is kept.
        TxtPin->clear();
        TxtPin->setPlaceholderText(StoredSimPin(ctx_.store()).isEmpty() ? PinNone : PinKept);
    });
    CmdRefresh_Click();
}

void DeviceSetting::CmdRefresh_Click() {
    LstPorts->clear();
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
        if (gateway_.link().isOpen()) {
            Dialogs::current().critical(this, PortInUse);
            return;
        }
        gateway_.OpenModemPort(PortChoice{PortNumber(number), device});
        Dialogs::current().info(this, Connected);
    });
    CmdSave->setEnabled(true);
}

void DeviceSetting::CmdSave_Click() {
    const QString typedPin = TxtPin->text();
    if (!typedPin.isEmpty() && !IsSimPin(typedPin)) {
        Dialogs::current().critical(this, PinDigits);
        return;
    }
    Guarded(this, [this, &typedPin] {
        const QString pin =
            typedPin.isEmpty() ? StoredSimPin(ctx_.store()) : ProtectSecret(typedPin, ctx_.dataDir);
        SavePortSetting(ctx_.store(),
                        {NumericValue(TxtPort->currentText()), TxtModem->currentText(),
                         TxtApp->text(), TxtPortName->text().trimmed(), pin});
        TxtPin->clear();
        TxtPin->setPlaceholderText(pin.isEmpty() ? PinNone : PinKept);
        Dialogs::current().info(this, Saved);
        emit portSettingSaved();
    });
}
