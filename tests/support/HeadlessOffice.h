#pragma once

#include "support/GsmSim.h"
#include "support/TestStore.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

// An office for end-to-end tests and benchmarks: a data folder whose store's PortSetting points
// at a started gsm-sim, optionally on a fixture's books (tools/fixtures) in SQLite, and
// `telvora --headless` running on it as a separate process, its output collected.
class HeadlessOffice {
public:
    enum class Books { None, Cooperative, School };

    explicit HeadlessOffice(const QStringList& simArguments = {});
    ~HeadlessOffice();
    HeadlessOffice(const HeadlessOffice&) = delete;
    HeadlessOffice& operator=(const HeadlessOffice&) = delete;

    // Writes the Settings row for the office under the login type (on the books, with exam 2,
    // when there are any), starts the simulator and points PortSetting at its line.
    bool prepare(const QString& login, const QString& office, Books books = Books::None);
    // Starts the gateway on the data folder.
    bool startGateway();
    // Ends the gateway as a power cut would (SIGKILL), and waits until it has gone.
    bool killGateway();
    // The CPU time the gateway process has used so far, in milliseconds; -1 when unknown.
    qint64 gatewayCpuMs() const;
    // Writes a setting of telvora.ini in the data folder ("Modem/ListStorageSeconds"), for the
    // gateway started next.
    void setLocalSetting(const QString& key, const QVariant& value);
    // All the gateway has printed so far.
    QString output();
    // Nothing is left in the modem's storage.
    bool modemEmpty();
    QString errorString() const { return sim.errorString(); }

    QTemporaryDir dir; // the books live here
    TestStore store;
    GsmSim sim;
    QProcess gateway;

private:
    void useBooks(Books books, const QString& login, const QString& office);

    QString seen_;
};
