/*
 * Edits the stored database settings. Four radio options pick a login type from OptionLogins, a
 * combo picks the engine, and the server or file fields are shown to match. load reads the
 * settings row; for a configured login other than "N/A" it opens the books on the books_ worker to
 * fetch the examinations, then LoadSettings fills and locks the form. Option and engine clicks
 * redo the frames through showFrames and turn the save buttons off, and jobStarted and jobEnded
 * must be called in pairs around every worker job.
 */
#include "ui/SetDatabase.h"

#include "accounting/DatabaseList.h"
#include "accounting/OwnConnection.h"
#include "base/WorkerCalls.h"
#include "gateway/AppContext.h"
#include "store/ConfigurationReader.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

namespace {

// The engines on offer, in list order. Access needs Microsoft's driver, so only Windows has it.
const Engine EngineChoices[] = {
    Engine::SqlServer,
#ifdef Q_OS_WIN
    Engine::Access,
#endif
    Engine::PostgreSQL,
    Engine::SQLite,
};

// The login type each option saves, and the upper-cased one a stored row selects it by.
const char* const OptionLogins[] = {"Zek", "SMS", "Cable", "N/A"};
// Option numbers run from 1 to 4, matching Option1 to Option4 and OptionLogins[number - 1]; 4 is
// "Others", and OptionOf uses 0 for a login it does not know.
constexpr int Others = 4;

int OptionOf(const QString& login) {
    // Example: a stored "sms" upper-cases to "SMS", equals the second entry and gives option 2.
    for (int i = 0; i < Others; ++i)
        if (login.toUpper() == QString::fromLatin1(OptionLogins[i]).toUpper())
            return i + 1;
    return 0;
}

bool OnServer(Engine engine) {
    return engine == Engine::SqlServer || engine == Engine::PostgreSQL;
}

// The engine a login type has when nothing chose another: its own, or SQLite for the file of a
// school or cable office where there is no Access.
Engine DefaultEngine(const QString& login) {
    Configuration config;
    config.StrLogin = login;
    const Engine own = EngineFor(config);
    for (const Engine engine : EngineChoices)
        if (engine == own)
            return own;
    return Engine::SQLite;
}

struct Opened {
    QString examName;
    QList<Examination> examinations;
};

// Reaches the stored books as the opening does; a school's current examination is named.
Opened OpenBooks(const Configuration& config) {
    // The connection is made for every login type; only "SMS" also reads the examination name and
    // list, and the others return an empty Opened.
    const OwnConnection books(config);
    if (LoginType(config) != QStringLiteral("SMS"))
        return {};
    return {ExaminationName(books.session(), config.LngExam), ReadExaminations(books.session())};
}

} // namespace

SetDatabase::SetDatabase(AppContext& ctx, const BrowserQuery& browser, QWidget* parent)
    : QWidget(parent), ctx_(ctx), browser_(browser) {
    build();
    for (const Engine engine : EngineChoices)
        TxtEngine->addItem(EngineName(engine), static_cast<int>(engine));
    // Stays off until a login option other than "Others" is chosen; showFrames turns it on.
    TxtEngine->setEnabled(false);
    wire();
    SetUpFixedWindow(this, "SetDatabase", QStringLiteral("Database Setting"));
}

void SetDatabase::load() {
    Configuration config = ctx_.config;
    bool configured = false;
    std::optional<SettingsRow> row;
    try {
        // Both reads run here on the window's own thread; an AppError from either shows a message
        // and leaves the form with no option restored.
        configured = ReadSettings(ctx_.store(), ctx_.dataDir, config);
        row = ReadSettingsRow(ctx_.store(), ctx_.dataDir);
    } catch (const AppError& error) {
        Dialogs::current().info(this, error.text());
        LoadSettings(std::nullopt, QString());
        return;
    }
    // "Others" has no books to reach.
    if (!configured || LoginType(config) == QStringLiteral("N/A")) {
        LoadSettings(row, QString());
        return;
    }
    // Holds the form while the books are opened; each of the two callbacks below calls
    // jobEnded(true) to release it.
    jobStarted(true);
    CallOnWorker<Opened>(
        books_, [config](JobControl&) { return OpenBooks(config); },
        [this, row](const Opened& opened) {
            examinations_ = opened.examinations;
            LoadSettings(row, opened.examName);
            jobEnded(true);
        },
        [this](const JobEnd& end) {
            // An end without an error shows nothing, but it still resets the form to no stored
            // option.
            if (end.error)
                Dialogs::current().info(this, end.error->text());
            LoadSettings(std::nullopt, QString());
            jobEnded(true);
        });
}

int SetDatabase::option() const {
    const QList<const QRadioButton*> options = {Option1, Option2, Option3, Option4};
    for (int i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            return i + 1;
    // With no button checked the answer is "Others", so login() always indexes entries 0 to 3.
    return Others;
}

QString SetDatabase::login() const {
    return QString::fromLatin1(OptionLogins[option() - 1]);
}

Engine SetDatabase::engine() const {
    return static_cast<Engine>(TxtEngine->currentData().toInt());
}

void SetDatabase::selectEngine(Engine engine) {
    // An engine not listed on this platform leaves the current choice as it is.
    const int index = TxtEngine->findData(static_cast<int>(engine));
    if (index >= 0)
        TxtEngine->setCurrentIndex(index);
}

// Once a stored login type is shown, the operator can only switch to "Others".
void SetDatabase::lockLoginTypes(bool locked) {
    for (QRadioButton* option : {Option1, Option2, Option3})
        option->setEnabled(!locked);
}

void SetDatabase::showFrames() {
    const bool chosen = option() != Others;
    const bool server = OnServer(engine());
    TxtEngine->setEnabled(chosen);
    FrmZek->setVisible(chosen && server);
    FrmOther->setVisible(chosen && !server);
    TxtDataPass->setEnabled(engine() != Engine::SQLite); // a SQLite file has no password
    // The examination of a school (and, as ever, a cable office) sits in the frame on show.
    QFormLayout* form = server ? serverForm_ : fileForm_;
    QFormLayout* other = server ? fileForm_ : serverForm_;
    // The examination row moves only when it is not already in the shown form; takeRow's layout
    // items are deleted, but the label and combo widgets are kept and added again.
    if (form->indexOf(TxtExam) < 0) {
        const QFormLayout::TakeRowResult taken = other->takeRow(TxtExam);
        delete taken.labelItem;
        delete taken.fieldItem;
        form->addRow(examLabel_, TxtExam);
        // The tab order is rebuilt so the examination box follows the last field of its frame and
        // comes before that frame's connect button.
        QWidget::setTabOrder(server ? static_cast<QWidget*>(TxtDatabase) : TxtDataPass, TxtExam);
        QWidget::setTabOrder(TxtExam, server ? CmdConnect : CmdConnected);
    }
    form->setRowVisible(TxtExam, option() == 2 || option() == 3);
}

void SetDatabase::disableSaves() {
    CmdSave->setEnabled(false);
    CmdSave1->setEnabled(false);
}

void SetDatabase::Option_Click(int chosen) {
    const QList<QRadioButton*> options = {Option1, Option2, Option3, Option4};
    options[chosen - 1]->setChecked(true);
    // std::exchange stores the new option and returns the old one, so clicking the same option
    // twice leaves the engine and the save buttons as they were.
    const bool changed = chosen != std::exchange(lastOption_, chosen);
    if (chosen == Others) {
        CmdSaveOnly->setEnabled(true);
    } else if (changed) {
        // "Save" of the options row writes "Others" only; another login type needs its own
        // Connect.
        CmdSaveOnly->setEnabled(false);
        selectEngine(DefaultEngine(login()));
        disableSaves();
    }
    showFrames();
}

void SetDatabase::TxtEngine_Click() {
    disableSaves();
    showFrames();
}

void SetDatabase::LoadSettings(const std::optional<SettingsRow>& row, const QString& examName) {
    // 0 stands for no row or an unknown login; options 1 to 3 then lock the other login types,
    // while "Others" and 0 leave them free.
    const int stored = row ? OptionOf(row->login) : 0;
    lockLoginTypes(stored != 0 && stored != Others);
    if (stored == 0) {
        FrmZek->setVisible(false);
        FrmOther->setVisible(false);
        CmdSaveOnly->setEnabled(true);
        return;
    }
    const QList<QRadioButton*> options = {Option1, Option2, Option3, Option4};
    options[stored - 1]->setChecked(true);
    lastOption_ = stored;
    TxtOffice->setText(row->office);
    if (stored == Others) {
        // For "Others" the file and password boxes are each set to a single blank.
        TxtDataFile->setText(QStringLiteral(" "));
        TxtDataPass->setText(QStringLiteral(" "));
        CmdSaveOnly->setEnabled(true);
        showFrames();
        return;
    }
    Configuration config;
    config.StrLogin = row->login;
    config.StrEngine = row->engine;
    // The engine is worked out from the stored login and engine name together.
    selectEngine(EngineFor(config));
    if (OnServer(engine())) {
        TxtServer->setEditText(row->server);
        TxtUser->setText(row->userName);
        TxtPassword->setText(row->password);
        TxtDatabase->setEditText(row->database);
    } else {
        TxtDataFile->setText(row->database);
        TxtDataPass->setText(row->password);
    }
    // Only option 2 restores the examination number and name.
    if (stored == 2) {
        LblExam->setText(QString::number(row->exam));
        TxtExam->setEditText(examName);
    }
    showFrames();
    disableSaves();
}

void SetDatabase::LoadList() {
    // Only the SqlServer engine can be discovered, and discovering_ allows one search at a time;
    // both callbacks clear it.
    if (engine() != Engine::SqlServer || discovering_)
        return;
    discovering_ = true;
    jobStarted(false);
    CallOnWorker<QStringList>(
        discovery_, [query = browser_](JobControl&) { return DiscoverSqlServers(query); },
        [this](const QStringList& servers) {
            discovering_ = false;
            TxtServer->clear();
            TxtServer->addItems(servers);
            if (TxtServer->count() > 0)
                TxtServer->setCurrentIndex(0);
            jobEnded(false);
        },
        [this](const JobEnd& end) {
            discovering_ = false;
            if (end.error)
                Dialogs::current().critical(this, end.error->text());
            jobEnded(false);
        });
}

void SetDatabase::LoadDatabase(const QString& StrSvr, const QString& StrUser,
                               const QString& StrPass) {
    if (!OnServer(engine()) || listingDatabases_)
        return;
    // A configuration holding only the server, credentials, login and engine is enough to list
    // databases, and the listing runs on books_, the same worker the opening uses.
    Configuration server;
    server.StrLogin = login();
    server.StrEngine = EngineName(engine());
    server.StrServer = StrSvr;
    server.StrUserName = StrUser;
    server.StrPassword = StrPass;
    listingDatabases_ = true;
    jobStarted(false);
    CallOnWorker<QStringList>(
        books_, [server](JobControl&) { return ListDatabases(server); },
        [this](const QStringList& databases) {
            listingDatabases_ = false;
            // The typed text is kept across the refill, so a listing does not overwrite what the
            // operator entered.
            const QString typed = TxtDatabase->currentText();
            TxtDatabase->clear();
            TxtDatabase->addItems(databases);
            TxtDatabase->setEditText(typed);
            jobEnded(false);
        },
        // A failure leaves the list as it was, without a word.
        [this](const JobEnd&) {
            listingDatabases_ = false;
            jobEnded(false);
        });
}

void SetDatabase::LoadExam(const QList<Examination>& examinations) {
    examinations_ = examinations;
    const QString typed = TxtExam->currentText();
    TxtExam->clear();
    for (const Examination& examination : examinations)
        TxtExam->addItem(examination.name);
    TxtExam->setEditText(typed);
}

qint32 SetDatabase::GetExamID(const QString& StrExam) const {
    return ExaminationSerial(examinations_, StrExam);
}

void SetDatabase::TxtExam_Change() {
    LblExam->setText(QString::number(GetExamID(TxtExam->currentText())));
}

// While the opening or a Connect runs, the form waits for it; the window itself stays live.
void SetDatabase::jobStarted(bool holdForm) {
    // Example: the opening, which holds the form, overlaps a server search, which does not: jobs_
    // is 2 and formHolds_ is 1. When the opening ends the form is enabled again, and the busy
    // cursor stays until the search ends too.
    if (jobs_++ == 0)
        setCursor(Qt::BusyCursor);
    if (holdForm && formHolds_++ == 0)
        form_->setEnabled(false);
}

void SetDatabase::jobEnded(bool holdForm) {
    if (holdForm && --formHolds_ == 0)
        form_->setEnabled(true);
    if (--jobs_ == 0)
        unsetCursor();
}
