/*
 * Builds the main window, which mirrors the gateway's state and opens the program's other windows.
 * The constructor lays out the labels and menus first, then connects the gateway's signals to
 * them, so the status line, counters, clock, modem view and Device Setting item follow the gateway
 * as it reports. load centres the window and starts the gateway, and the start-up callback runs
 * present to set the office caption and the Member Registration item. Each menu window is kept in
 * a QPointer member and handed to ShowOnce with a lambda that builds and loads it. Closing this
 * window ends the application.
 */
#include "ui/SMSMain.h"

#include "gateway/AppContext.h"
#include "gateway/Gateway.h"
#include "ui/AboutUs.h"
#include "ui/Controls.h"
#include "ui/DeviceSetting.h"
#include "ui/Dialogs.h"
#include "ui/HelpText.h"
#include "ui/KeyPerson.h"
#include "ui/ModemStateView.h"
#include "ui/SMS.h"
#include "ui/SMSReg.h"
#include "ui/SetDatabase.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

SMSMain::SMSMain(AppContext& ctx, Gateway& gateway, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), gateway_(gateway) {
    setObjectName(QStringLiteral("SMSMain"));
    setWindowTitle(QStringLiteral("Telvora"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildLabels();
    buildMenus();
    resize(520, 300);

    // The labels, modemState_ and MnuDeviceSetting built above are the receivers here, so
    // buildLabels and buildMenus must run before these connections.
    connect(&gateway_, &Gateway::statusChanged, this, &SMSMain::showStatus);
    connect(&gateway_, &Gateway::inboxChanged, LblInbox, &QLabel::setText);
    connect(&gateway_, &Gateway::outboxChanged, LblOutbox, &QLabel::setText);
    connect(&gateway_, &Gateway::clockChanged, LblTime, &QLabel::setText);
    connect(&gateway_, &Gateway::modemStateChanged, modemState_, &ModemStateView::showState);
    connect(&gateway_, &Gateway::queueCountsChanged, modemState_, &ModemStateView::showCounts);
    connect(&gateway_, &Gateway::deviceSettingEnabledChanged, MnuDeviceSetting,
            &QAction::setEnabled);
    connect(&gateway_, &Gateway::modemsChanged, this, &SMSMain::showModems);
    // A failed gateway start-up is shown as an error box over this window, and the window stays
    // open.
    connect(&gateway_, &Gateway::startupFailed, this,
            [this](const AppError& error) { Dialogs::current().critical(this, error.text()); });
}

// Rows of the grid: 0 has inbox and clock, 1 has outbox, 2 has the modem view and takes all the
// spare height, 3 has the bold status line, and 4 has the per-modem lines, hidden until there are
// several modems.
void SMSMain::buildLabels() {
    auto* surface = new QWidget(this);
    auto* grid = new QGridLayout(surface);
    const auto makeLabel = [surface](const char* name, Qt::Alignment alignment) {
        auto* label = new QLabel(surface);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(alignment);
        return label;
    };
    LblInbox = makeLabel("LblInbox", Qt::AlignLeft | Qt::AlignVCenter);
    LblOutbox = makeLabel("LblOutbox", Qt::AlignLeft | Qt::AlignVCenter);
    LblTime = makeLabel("LblTime", Qt::AlignRight | Qt::AlignVCenter);
    LblMessage = makeLabel("LblMessage", Qt::AlignCenter);
    LblMessage->setWordWrap(false);
    QFont bold = LblMessage->font();
    bold.setBold(true);
    LblMessage->setFont(bold);
    // Seeded from the gateway's current status, so the window is right before the first
    // statusChanged arrives.
    LblMessage->setText(gateway_.status());
    grid->addWidget(LblInbox, 0, 0);
    grid->addWidget(LblTime, 0, 1);
    grid->addWidget(LblOutbox, 1, 0);
    modemState_ = new ModemStateView(surface);
    // Same seeding for the modem view, which otherwise would stay blank until the gateway next
    // emits its state and counts.
    modemState_->showState(gateway_.modemState());
    modemState_->showCounts(gateway_.queueCounts());
    grid->addWidget(modemState_, 2, 0, 1, 2, Qt::AlignTop);
    grid->setRowStretch(2, 1);
    grid->addWidget(LblMessage, 3, 0, 1, 2);
    LblModems = makeLabel("LblModems", Qt::AlignLeft | Qt::AlignVCenter);
    LblModems->setVisible(false);
    grid->addWidget(LblModems, 4, 0, 1, 2);
    setCentralWidget(surface);
}

QAction* SMSMain::addItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

void SMSMain::buildMenus() {
    QMenu* setting = menuBar()->addMenu(QStringLiteral("Setting"));
    setting->setObjectName(QStringLiteral("MnuSetting"));
    MnuDeviceSetting = addItem(setting, "MnuDeviceSetting", QStringLiteral("Device Setting"));
    connect(MnuDeviceSetting, &QAction::triggered, this, &SMSMain::MnuDeviceSetting_Click);
    connect(addItem(setting, "MnuDatabaseSetting", QStringLiteral("Database Setting")),
            &QAction::triggered, this, &SMSMain::MnuDatabaseSetting_Click);
    setting->addSeparator();
    // This item is given no handler, so choosing it does nothing.
    addItem(setting, "MnuRegEntry", QStringLiteral("Recharge Card Entry"));
    setting->addSeparator();
    connect(addItem(setting, "MnuKeyperson", QStringLiteral("Key Person Setting")),
            &QAction::triggered, this, &SMSMain::MnuKeyperson_Click);

    QMenu* service = menuBar()->addMenu(QStringLiteral("Service"));
    service->setObjectName(QStringLiteral("MnuService"));
    MnuCustomer = addItem(service, "MnuCustomer", QStringLiteral("Member Registration"));
    connect(MnuCustomer, &QAction::triggered, this, &SMSMain::MnuCustomer_Click);
    connect(addItem(service, "MnuTelvora", QStringLiteral("Telvora")), &QAction::triggered, this,
            &SMSMain::MnuTelvora_Click);
    // It starts checked. MnuAutoReply_Click reads the gateway's own flag, not this mark.
    MnuAutoReply = addItem(service, "MnuAutoReply", QStringLiteral("Auto Reply On"));
    MnuAutoReply->setCheckable(true);
    MnuAutoReply->setChecked(true);
    // The item toggles its own check mark before triggered(); the handler owns the state.
    connect(MnuAutoReply, &QAction::triggered, this, [this] { MnuAutoReply_Click(); });

    QMenu* reports = menuBar()->addMenu(QStringLiteral("Reports"));
    reports->setObjectName(QStringLiteral("MnuReports"));
    addItem(reports, "MnuAutoReport", QStringLiteral("Auto Reply Reports"))->setEnabled(false);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("MnuHelp"));
    connect(addItem(help, "Mnuabout", QStringLiteral("About Us")), &QAction::triggered, this,
            &SMSMain::Mnuabout_Click);
    connect(addItem(help, "MnuHelp1", QStringLiteral("Help")), &QAction::triggered, this,
            &SMSMain::MnuHelp1_Click);
}

void SMSMain::load() {
    centre();
    // present runs only when StartUp calls the callback. Until then the caption is plain "Telvora"
    // and Member Registration stays visible.
    gateway_.StartUp([this] { present(); });
}

void SMSMain::centre() {
    // Before the window sits on a screen, the primary one is used. With no screen at all the
    // window is left where it is. For example, a 1920x1080 screen puts a 520x300 window at (700,
    // 390).
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    move((area.width() - width()) / 2, (area.height() - height()) / 2);
}

void SMSMain::present() {
    // An office named North gives the caption "Telvora: [North]".
    setWindowTitle(QStringLiteral("Telvora: [") + ctx_.config.StrOffice + u']');
    MnuCustomer->setVisible(IsZek(ctx_.config));
}

// The gateway's flag is read before it is changed. When auto reply was on, the caption is set to
// "Auto Reply On", the mark is cleared and the gateway is switched off. When it was off, the
// caption becomes "Auto Reply Off", the mark is set and the gateway is switched on.
void SMSMain::MnuAutoReply_Click() {
    const bool wasOn = gateway_.autoReply();
    MnuAutoReply->setText(wasOn ? QStringLiteral("Auto Reply On")
                                : QStringLiteral("Auto Reply Off"));
    MnuAutoReply->setChecked(!wasOn);
    gateway_.setAutoReply(!wasOn);
}

void SMSMain::MnuHelp1_Click() {
    Dialogs::current().info(this, HelpText(ctx_.supportNumber));
}

void SMSMain::MnuTelvora_Click() {
    // The lambda builds the messaging window as a child of this one and loads it before placing
    // it, so its size is known when it is centred.
    ShowOnce(sms_, [this] {
        auto* window = new SMS(ctx_, gateway_, this);
        window->load();
        // Over the main window, where the operator is looking.
        window->move(geometry().center() - window->rect().center());
        return window;
    });
}

void SMSMain::MnuCustomer_Click() {
    ShowOnce(registration_, [this] {
        auto* window = new SMSReg(ctx_, this);
        window->load();
        return window;
    });
}

void SMSMain::MnuDeviceSetting_Click() {
    ShowOnce(deviceSetting_, [this] {
        auto* window = new DeviceSetting(ctx_, gateway_, this);
        // Saving a port setting enables the Device Setting item again. The gateway can also change
        // that item through deviceSettingEnabledChanged.
        connect(window, &DeviceSetting::portSettingSaved, MnuDeviceSetting,
                [this] { MnuDeviceSetting->setEnabled(true); });
        window->load();
        return window;
    });
}

void SMSMain::MnuDatabaseSetting_Click() {
    ShowOnce(setDatabase_, [this] {
        // browser_ is passed in, so a query set through setServerBrowser before the click is the
        // one the settings window uses.
        auto* window = new SetDatabase(ctx_, browser_, this);
        window->load(); // its books are reached in the background
        return window;
    });
}

void SMSMain::MnuKeyperson_Click() {
    ShowOnce(keyPerson_, [this] {
        auto* window = new KeyPerson(ctx_, this);
        window->load();
        return window;
    });
}

void SMSMain::Mnuabout_Click() {
    ShowOnce(about_, [this] { return new AboutUs(ctx_.supportNumber, this); });
}

// A pointSize of 0 or less changes only the text and keeps the current font size.
void SMSMain::showStatus(const QString& text, int pointSize) {
    LblMessage->setText(text);
    if (pointSize > 0) {
        QFont font = LblMessage->font();
        font.setPointSize(pointSize);
        LblMessage->setFont(font);
    }
}

// One modem says all it has to say on the status line; several get a line each below it.
void SMSMain::showModems() {
    const QStringList lines = gateway_.modemLines();
    // With one line or none, the label is hidden but still gets the text. Two modems show both
    // lines, one under the other.
    LblModems->setVisible(lines.size() > 1);
    LblModems->setText(lines.join(u'\n'));
}

// The main window is the program: closing it ends everything, whichever windows are open.
void SMSMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    QCoreApplication::quit();
}

void SMSMain::mousePressEvent(QMouseEvent* event) {
    // A left press that no child widget takes asks the window system to drag the window.
    // windowHandle is null until the native window exists, and then the press goes to the base
    // class.
    if (event->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QMainWindow::mousePressEvent(event);
}
