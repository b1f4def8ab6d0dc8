#pragma once

#include "support/PostgresServer.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// The cooperative and school fixtures (tools/fixtures) on every engine the tests run the
// accounting statements on: SQLite files and databases of a PostgreSQL server of the test's own.
// Built once per test executable; each test then points its local store's Settings at one.
class AccountingFixtures {
public:
    enum class Books { Cooperative, School };

    // Builds everything; ready() false with error() telling why.
    AccountingFixtures();

    bool ready() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    // The engines, as Settings.Engine names them.
    static QStringList engines();

    // Writes the store's Settings row so that the accounting connection reaches these books on
    // that engine, under the login type ("Zek", "SMS").
    void use(const QSqlDatabase& store, const QString& engine, Books books, const QString& login,
             int exam = 2) const;

    const PostgresServer& postgres() const { return postgres_; }
    QString sqliteFile(Books books) const;
    static QString postgresDatabase(Books books);

private:
    QTemporaryDir dir_;
    PostgresServer postgres_;
    QString error_;
};

// Adds the data row "engine: tag" for every engine, with the engine's name as the first column and
// then the values, so each case of a table runs on SQLite and on PostgreSQL alike.
template <typename... Values> void AddEngineRows(const char* tag, const Values&... values) {
    for (const QString& engine : AccountingFixtures::engines()) {
        QTestData& row = QTest::addRow("%s: %s", qPrintable(engine), tag) << engine;
        (row << ... << values);
    }
}
