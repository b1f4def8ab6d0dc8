#pragma once

#include <QHash>
#include <QSqlRecord>
#include <QVariantList>
#include <optional>

// Every loan's terms (Amortization rows), read once for a whole report: the first row of each
// account in the order the engine returns them, kept as values under one shared header.
class LoanTermsTable {
public:
    // Adds a row unless its account already has one; a row without an account is left out.
    void add(const QSqlRecord& row);

    // The account's row, its columns found without regard to case; nullopt without one.
    std::optional<QSqlRecord> find(qint64 account) const;

private:
    QSqlRecord header_;
    QHash<qint64, QVariantList> rows_;
};
