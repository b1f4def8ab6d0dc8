/*
 * Looks up single values in the accounting tables by binding names or keys into statements from
 * LoanStatements: a row's id by name, one column by key, and the interest account's code, which is
 * cached in the context.
 */
#include "loans/Lookups.h"

#include "loans/LoanStatements.h"
#include "loans/RecordValues.h"

namespace {

const QString AliasSeparator = QStringLiteral(" \u0192 ");

} // namespace

qint32 GetIdByName(LoanContext& ctx, const QString& name, const QString& table,
                   const QString& idColumn) {
    // The ƒ character alone decides the match: a name holding it is matched with its alias, and
    // the separator is bound before the name.
    const bool withAlias = name.contains(QChar(0x0192));
    const QVariantList values = withAlias ? QVariantList{AliasSeparator, name} : QVariantList{name};
    QSqlQuery query = ctx.run(IdByNameStatement(ctx.dialect, table, idColumn, withAlias), values);
    if (!query.next() || query.value(0).isNull())
        return 0;
    return Int32Of(query.value(0), idColumn);
}

QString GetFieldValue(LoanContext& ctx, qint64 key, const QString& table, const QString& column,
                      const QString& keyColumn) {
    if (key == 0)
        return QString();
    QSqlQuery query = ctx.run(FieldValueStatement(table, column, keyColumn), {key});
    if (!query.next())
        return QString();
    const QVariant value = query.value(0);
    // A Null gives a single blank, unlike the empty text returned for a 0 key or a missing row.
    return value.isNull() ? QStringLiteral(" ") : TextOfValue(value);
}

qint64 InterestAccount(LoanContext& ctx) {
    // A negative code means not yet looked up. A missing account stores 0, which is not negative,
    // so it is not looked up again.
    if (ctx.interestAccount < 0)
        ctx.interestAccount = GetIdByName(ctx, QStringLiteral("Interest from Loan A/C"),
                                          QStringLiteral("Acc"), QStringLiteral("Accode"));
    return ctx.interestAccount;
}
