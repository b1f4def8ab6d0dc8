/*
 * Keeps every loan's terms as value lists keyed by account code, under one QSqlRecord header taken
 * from the first row added. find copies that header and fills in the stored values by position.
 */
#include "loans/LoanTermsTable.h"

#include "loans/RecordValues.h"

void LoanTermsTable::add(const QSqlRecord& row) {
    const QVariant account = Column(row, QStringLiteral("Accode"));
    if (account.isNull() || rows_.contains(account.toLongLong()))
        return;
    // Later rows are stored by position under this header, so every row must have the first row's
    // columns in the same order.
    if (header_.isEmpty())
        header_ = row;
    QVariantList values;
    values.reserve(row.count());
    for (int i = 0; i < row.count(); ++i)
        values.append(row.value(i));
    rows_.insert(account.toLongLong(), values);
}

std::optional<QSqlRecord> LoanTermsTable::find(qint64 account) const {
    const auto found = rows_.constFind(account);
    if (found == rows_.constEnd())
        return std::nullopt;
    QSqlRecord row = header_;
    for (int i = 0; i < row.count(); ++i)
        row.setValue(i, found->at(i));
    return row;
}
