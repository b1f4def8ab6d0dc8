/*
 * Builds the cooperative and school books once, both as SQLite files in a temporary folder and as
 * databases on a PostgreSQL server the object starts itself. Each test then points a store's
 * Settings row at one pair of engine and books. The constructor stores the first failure in error_
 * instead of throwing, so ready() should be checked before use(). If PostgreSQL fails to start,
 * the SQLite files stay in place but neither PostgreSQL database is created.
 */
#include "support/AccountingFixtures.h"

#include "base/AppError.h"
#include "base/Sql.h"
#include "fixtures/FixtureFiles.h"

namespace {

const QString PostgresWriter = QStringLiteral("fixture-postgres-writer");

void FillPostgres(const PostgresServer& server, const QString& database,
                  void (*fill)(const QSqlDatabase&)) {
    server.createDatabase(database);
    {
        const QSqlDatabase db = server.open(database, PostgresWriter);
        fill(db);
    }
    QSqlDatabase::removeDatabase(PostgresWriter);
}

void Cooperative(const QSqlDatabase& db) {
    CreateCooperativeFixture(db);
}
void School(const QSqlDatabase& db) {
    CreateSchoolFixture(db);
}

} // namespace

AccountingFixtures::AccountingFixtures() {
    try {
        WriteCooperativeFile(sqliteFile(Books::Cooperative));
        WriteSchoolFile(sqliteFile(Books::School));
        if (!postgres_.start()) {
            error_ = QStringLiteral("PostgreSQL: ") + postgres_.error();
            return;
        }
        FillPostgres(postgres_, postgresDatabase(Books::Cooperative), Cooperative);
        FillPostgres(postgres_, postgresDatabase(Books::School), School);
    } catch (const AppError& error) {
        error_ = error.text();
    }
}

QStringList AccountingFixtures::engines() {
    return {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")};
}

QString AccountingFixtures::sqliteFile(Books books) const {
    return dir_.filePath(books == Books::Cooperative ? QStringLiteral("coop.db")
                                                     : QStringLiteral("school.db"));
}

QString AccountingFixtures::postgresDatabase(Books books) {
    return books == Books::Cooperative ? QStringLiteral("coop") : QStringLiteral("school");
}

void AccountingFixtures::use(const QSqlDatabase& store, const QString& engine, Books books,
                             const QString& login, int exam) const {
    // Deleting every Settings row leaves exactly the one inserted below. Any engine other than
    // "PostgreSQL" gets SQLite values: server and user "-", and the Database column holds the file
    // path, e.g. the folder's school.db for Books::School.
    const bool postgres = engine == QStringLiteral("PostgreSQL");
    RunStatement(store, QStringLiteral("delete from Settings"));
    RunStatement(store,
                 QStringLiteral("insert into Settings (Login, Server, [Database], UserName, "
                                "Password, Office, Exam, Engine) values (?, ?, ?, ?, '', "
                                "'Test Office', ?, ?)"),
                 {login, postgres ? postgres_.server() : QStringLiteral("-"),
                  postgres ? postgresDatabase(books) : sqliteFile(books),
                  postgres ? postgres_.user() : QStringLiteral("-"), exam, engine});
}
