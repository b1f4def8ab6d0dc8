#pragma once

#include "accounting/Examinations.h"
#include "accounting/ServerBrowser.h"
#include "base/Configuration.h"
#include "base/Engine.h"
#include "base/Worker.h"
#include "store/SettingsRows.h"

#include <QWidget>
#include <optional>

struct AppContext;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The database settings window: chooses the institution's accounting database (a server's
// database, or a file), tests the connection and adds the system's own columns to the books,
// and saves the choice, the office's short name and a school's current examination into the
// Settings row. Whatever waits on a database or the network (the opening, Connect, the server and
// database lists) runs off the interface thread, each job on a connection of its own.
//
// The login type is the stored one: once a row of a cooperative, school or cable office has been
// shown, only "Others" can be chosen besides it. An office without one chooses freely. Our engine
// choice decides the frame: a server (SQL Server, PostgreSQL) shows FrmZek, a file (Access,
// SQLite) FrmOther.
class SetDatabase : public QWidget {
    Q_OBJECT
public:
    // browser: where the question for SQL Server instances goes.
    SetDatabase(AppContext& ctx, const BrowserQuery& browser, QWidget* parent = nullptr);

    // The window's opening: the stored row, shown once its books have been reached.
    void load();
    // Jobs still running in the background.
    int jobsRunning() const { return jobs_; }

    void Option_Click(int option); // 1 to 4
    void TxtEngine_Click();
    void TxtExam_Change();
    void CmdConnect_Click();
    void CmdSave_Click();
    void CmdBrowse_Click();
    void CmdConnected_Click();
    void CmdSave1_Click();
    void CmdSaveOnly_Click();

    void LoadSettings(const std::optional<SettingsRow>& row, const QString& examName);
    void LoadList();
    void LoadDatabase(const QString& StrSvr, const QString& StrUser, const QString& StrPass);
    void LoadExam(const QList<Examination>& examinations);
    qint32 GetExamID(const QString& StrExam) const;

private:
    // Layout (SetDatabaseLayout.cpp).
    void build();
    QWidget* buildOptions();
    QGroupBox* buildServerFrame();
    QGroupBox* buildFileFrame();
    void buildExamRow();
    void wire();

    int option() const;
    QString login() const;
    Engine engine() const;
    void selectEngine(Engine engine);
    void lockLoginTypes(bool locked);
    void showFrames();
    void disableSaves();

    Configuration chosen(bool server) const;
    void connectBooks(bool server);
    // What Connect found: the books' examinations, or the error it ended with.
    void connected(bool server, const QList<Examination>& examinations,
                   const std::optional<AppError>& error);
    void save(const SettingsRow& row, const QString& done, bool errorsAsInfo);

    void jobStarted(bool holdForm);
    void jobEnded(bool holdForm);

    AppContext& ctx_;
    BrowserQuery browser_;
    // The books are reached on one worker, the network asked for its servers on another, so a
    // slow discovery never holds up a Connect.
    Worker books_{QStringLiteral("database setting")};
    Worker discovery_{QStringLiteral("server discovery")};
    QList<Examination> examinations_; // of the books last reached
    int lastOption_ = 4;              // the option on show; a click on it again changes nothing
    int jobs_ = 0;
    int formHolds_ = 0;
    bool discovering_ = false;
    bool listingDatabases_ = false;

    QWidget* form_ = nullptr;
    QGroupBox* FrmConnection = nullptr;
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QRadioButton* Option3 = nullptr;
    QRadioButton* Option4 = nullptr;
    QComboBox* TxtEngine = nullptr;
    QLineEdit* TxtOffice = nullptr;
    QPushButton* CmdSaveOnly = nullptr;
    QGroupBox* FrmZek = nullptr;
    QComboBox* TxtServer = nullptr;
    QLineEdit* TxtUser = nullptr;
    QLineEdit* TxtPassword = nullptr;
    QComboBox* TxtDatabase = nullptr;
    QPushButton* CmdConnect = nullptr;
    QPushButton* CmdSave = nullptr;
    QGroupBox* FrmOther = nullptr;
    QLineEdit* TxtDataFile = nullptr;
    QPushButton* CmdBrowse = nullptr;
    QLineEdit* TxtDataPass = nullptr;
    QPushButton* CmdConnected = nullptr;
    QPushButton* CmdSave1 = nullptr;
    QFormLayout* serverForm_ = nullptr;
    QFormLayout* fileForm_ = nullptr;
    QLabel* examLabel_ = nullptr;
    QComboBox* TxtExam = nullptr;
    QLabel* LblExam = nullptr;
};
