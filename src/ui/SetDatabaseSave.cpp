// Connect and Save of the database settings window.
#include "accounting/OwnConnection.h"
#include "accounting/ServiceColumns.h"
#include "base/Numbers.h"
#include "base/WorkerCalls.h"
#include "gateway/AppContext.h"
#include "ui/Dialogs.h"
#include "ui/SetDatabase.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Succeeded = QStringLiteral("Connection Succedded !");
const QString EnterOffice = QStringLiteral("Enter Office Name in short.");
const QString TypeUser = QStringLiteral("Type UserName in the text box.");
const QString TypeDatabasePassword = QStringLiteral("Type Database Password.");

// A value a step needs, and what the operator is told when it is empty.
struct Required {
    QString value;
    QString message;
};

// Tells the first of the values that is empty; true when none is.
bool AllGiven(QWidget* parent, const QList<Required>& required) {
    // The list is checked front to back and only the first empty value is reported. For example,
    // with database and server both empty, CmdConnect_Click names the database.
    for (const Required& each : required) {
        if (each.value.isEmpty()) {
            Dialogs::current().critical(parent, each.message);
            return false;
        }
    }
    return true;
}

// Reaches the books, adds the system's columns where missing and, for a school or cable office,
// reads the examinations.
QList<Examination> ConnectBooks(const Configuration& config) {
    // The connection is opened for this call alone, apart from the application's own, and lives
    // only until the function returns.
    const OwnConnection books(config);
    // Cooperative books get the cooperative set of system columns and return an empty examination
    // list; school and cable books have their examinations read on the same session.
    const bool cooperative = IsZek(config);
    AddServiceColumns(books.session(), cooperative);
    return cooperative ? QList<Examination>{} : ReadExaminations(books.session());
}

} // namespace

// Reads the form into a Configuration, with server choosing which frame fills it. For a file,
// StrDatabase holds the file path and StrPassword the file's password, and server and user stay
// empty. Login, engine and LngExam come from the shared controls in both cases.
Configuration SetDatabase::chosen(bool server) const {
    Configuration config;
    config.StrLogin = login();
    config.StrEngine = EngineName(engine());
    if (server) {
        config.StrServer = TxtServer->currentText();
        config.StrUserName = TxtUser->text();
        config.StrPassword = TxtPassword->text();
        config.StrDatabase = TxtDatabase->currentText();
    } else {
        config.StrDatabase = TxtDataFile->text();
        config.StrPassword = TxtDataPass->text();
    }
    config.LngExam = static_cast<qint32>(NumericValue(LblExam->text()));
    return config;
}

// Checks database, server, user and password in that order, so with several fields empty the
// database is named first.
void SetDatabase::CmdConnect_Click() {
    const Configuration config = chosen(true);
    if (!AllGiven(this, {{config.StrDatabase, QStringLiteral("Select Database from the list.")},
                         {config.StrServer,
                          QStringLiteral("Select Server Name OR '.' for Local Server.")},
                         {config.StrUserName, TypeUser},
                         {config.StrPassword, TypeDatabasePassword}}))
        return;
    connectBooks(true);
}

void SetDatabase::CmdConnected_Click() {
    const Configuration config = chosen(false);
    QList<Required> required = {
        {config.StrDatabase, QStringLiteral("Select Database file from browing.")}};
    if (engine() != Engine::SQLite) // a SQLite file has no password
        required.append({config.StrPassword, TypeDatabasePassword});
    if (AllGiven(this, required))
        connectBooks(false);
}

// The pressed Connect button is disabled and the form held until connected() runs. A result
// reaches connected() through the second callback, and an ending with an error through the third.
// The configuration is captured by value at launch, so edits made while the job runs don't reach
// it.
void SetDatabase::connectBooks(bool server) {
    QPushButton* button = server ? CmdConnect : CmdConnected;
    button->setEnabled(false);
    jobStarted(true);
    CallOnWorker<QList<Examination>>(
        books_, [config = chosen(server)](JobControl&) { return ConnectBooks(config); },
        [this, server](const QList<Examination>& found) { connected(server, found, {}); },
        [this, server](const JobEnd& end) {
            if (end.error)
                connected(server, {}, end.error);
        });
}

// Releases the hold and restores the button before any message, so the form is usable again
// whatever the outcome. On error the matching Save stays disabled. The matching Save is enabled
// here, after a successful Connect.
void SetDatabase::connected(bool server, const QList<Examination>& examinations,
                            const std::optional<AppError>& error) {
    QPushButton* button = server ? CmdConnect : CmdConnected;
    QPushButton* save = server ? CmdSave : CmdSave1;
    jobEnded(true);
    button->setEnabled(true);
    button->setFocus(Qt::OtherFocusReason);
    if (error) {
        Dialogs::current().critical(this, error->text());
        save->setEnabled(false);
        return;
    }
    // The examinations are loaded only for non-cooperative books, judged from the login and engine
    // now in the form.
    if (!IsZek(chosen(server)))
        LoadExam(examinations);
    Dialogs::current().info(this, Succeeded);
    save->setEnabled(true);
}

void SetDatabase::CmdBrowse_Click() {
    QString filter = QStringLiteral("SQLite Database File (*.db *.sqlite *.sqlite3 *.db3);;"
                                    "All files (*)");
    if (engine() == Engine::Access)
        filter = option() == 2   ? QStringLiteral("School Database File (*.mdb)")
                 : option() == 3 ? QStringLiteral("Cable Database file (*.mdb)")
                                 : QStringLiteral("Access Database File (*.mdb *.accdb)");
    const QString file = Dialogs::current().openFile(this, filter);
    if (file.isEmpty())
        return; // cancelled: the file stays as it was
    TxtDataFile->setText(file);
    // A new file invalidates the last Connect, so Save waits for another one.
    CmdSave1->setEnabled(false);
}

// Blanks are removed only for the check, so an office of only spaces counts as empty, yet the
// office is saved as typed. A cooperative saves exam 0, and other offices save the LngExam taken
// from LblExam.
void SetDatabase::CmdSave_Click() {
    const Configuration config = chosen(true);
    if (!AllGiven(this,
                  {{config.StrServer, QStringLiteral("Select Server Name from the list.")},
                   {config.StrUserName, TypeUser},
                   {config.StrPassword, QStringLiteral("Type Password in the text box.")},
                   {config.StrDatabase, QStringLiteral("Select Database Name from the list.")},
                   {WithoutBlanks(TxtOffice->text()), EnterOffice}}))
        return;
    save({login(), config.StrServer, config.StrDatabase, config.StrUserName, config.StrPassword,
          TxtOffice->text(), IsZek(config) ? 0 : config.LngExam, config.StrEngine},
         QStringLiteral("Database setting saved."), false);
}

// As in CmdConnected_Click, the SQLite engine skips the password check; the office is checked
// last.
void SetDatabase::CmdSave1_Click() {
    const Configuration config = chosen(false);
    QList<Required> required = {
        {config.StrDatabase, QStringLiteral("Select Database File from browing.")}};
    if (engine() != Engine::SQLite)
        required.append({config.StrPassword, TypeDatabasePassword});
    required.append({WithoutBlanks(TxtOffice->text()), EnterOffice});
    if (!AllGiven(this, required))
        return;
    // A cooperative's books in a file still name a server and a user, empty; other offices leave
    // them Null.
    const QString none = IsZek(config) ? QStringLiteral("") : QString();
    // errorsAsInfo is true here, so a failure to save a file setting is shown as information
    // rather than as an error.
    save({login(), none, config.StrDatabase, none, config.StrPassword, TxtOffice->text(),
          config.LngExam, config.StrEngine},
         QStringLiteral("Database File setting saved."), true);
}

// Stores only the login and the office: server, user and engine Null, database and password a
// single space, and exam 0. No Connect is needed first.
void SetDatabase::CmdSaveOnly_Click() {
    save({login(), QString(), QStringLiteral(" "), QString(), QStringLiteral(" "),
          TxtOffice->text(), 0, QString()},
         QStringLiteral("Info setting saved."), false);
}

// ctx_.config changes only after SaveSettings returns; an AppError leaves the context as it was.
// The context takes the login upper-cased (for example "Zek" becomes "ZEK"), while the row keeps
// it as given.
void SetDatabase::save(const SettingsRow& row, const QString& done, bool errorsAsInfo) {
    try {
        SaveSettings(ctx_.store(), ctx_.dataDir, row);
    } catch (const AppError& error) {
        if (errorsAsInfo)
            Dialogs::current().info(this, error.text());
        else
            Dialogs::current().critical(this, error.text());
        return;
    }
    ctx_.config.StrOffice = row.office;
    ctx_.config.StrLogin = row.login.toUpper();
    Dialogs::current().info(this, done);
}
