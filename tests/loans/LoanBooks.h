#pragma once

#include "accounting/Dialect.h"
#include "base/AppError.h"
#include "base/Sql.h"
#include "fixtures/LoanFixture.h"
#include "loans/LoanContext.h"
#include "support/PostgresServer.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>

// The loan fixture (tools/fixtures/LoanFixture.h) on SQLite and on a PostgreSQL server of the
// test's own, each open under a connection of its own for the life of the test executable.
class LoanBooks {
public:
    LoanBooks() {
        try {
            QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                          connection(QStringLiteral("SQLite")));
            lite.setDatabaseName(dir_.filePath(QStringLiteral("loans.db")));
            if (!lite.open())
                throw AppError(ErrorNumber::Database, QStringLiteral("cannot open SQLite"));
            CreateLoanFixture(lite);
            if (!postgres_.start())
                throw AppError(ErrorNumber::Database,
                               QStringLiteral("PostgreSQL: ") + postgres_.error());
            postgres_.createDatabase(QStringLiteral("loans"));
            CreateLoanFixture(
                postgres_.open(QStringLiteral("loans"), connection(QStringLiteral("PostgreSQL"))));
        } catch (const AppError& error) {
            error_ = error.text();
        }
    }

    ~LoanBooks() {
        for (const QString& engine : engines())
            QSqlDatabase::removeDatabase(connection(engine));
    }

    LoanBooks(const LoanBooks&) = delete;
    LoanBooks& operator=(const LoanBooks&) = delete;

    bool ready() const { return error_.isEmpty(); }
    const QString& error() const { return error_; }

    static QStringList engines() {
        return {QStringLiteral("SQLite"), QStringLiteral("PostgreSQL")};
    }

    static QString connection(const QString& engine) {
        return QStringLiteral("loan-books-") + engine;
    }

    static QSqlDatabase db(const QString& engine) {
        return QSqlDatabase::database(connection(engine), false);
    }

    // A context on an engine's books with the state given, on the day today.
    static LoanContext context(const QString& engine, LoanState& state, const QString& today) {
        const Engine kind =
            engine == QStringLiteral("PostgreSQL") ? Engine::PostgreSQL : Engine::SQLite;
        return LoanContext(Dialect(kind), state, connection(engine), today);
    }

private:
    QTemporaryDir dir_;
    PostgresServer postgres_;
    QString error_;
};

// Changes made to an engine's books for one test, undone when it ends.
class BooksChange {
public:
    BooksChange(const QString& engine, const QStringList& statements) : db_(LoanBooks::db(engine)) {
        BeginTransaction(db_);
        for (const QString& sql : statements)
            RunStatement(db_, sql);
    }
    ~BooksChange() { RollbackTransaction(db_); }
    BooksChange(const BooksChange&) = delete;
    BooksChange& operator=(const BooksChange&) = delete;

private:
    QSqlDatabase db_;
};
