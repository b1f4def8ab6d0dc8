/*
 * Gives the engine-specific SQL fragments for one Engine. Each method tests engine_ and returns
 * text that statements splice around their bound '?' placeholders.
 */
#include "accounting/Dialect.h"

namespace {

// SQL Server and Access put the row limit after Select and the other engines append LIMIT, so for
// any engine exactly one of top and limit is non-empty.
bool LimitsWithTop(Engine engine) {
    return engine == Engine::SqlServer || engine == Engine::Access;
}

} // namespace

QString Dialect::top(int rows) const {
    // top(5) gives "Top 5 " with a trailing space, so it can sit directly before the column list.
    return LimitsWithTop(engine_) ? QStringLiteral("Top ") + QString::number(rows) + u' '
                                  : QString();
}

QString Dialect::limit(int rows) const {
    return LimitsWithTop(engine_) ? QString() : QStringLiteral(" LIMIT ") + QString::number(rows);
}

QString Dialect::concat(const QStringList& parts) const {
    switch (engine_) {
    case Engine::SqlServer:
        return parts.join(u'+');
    case Engine::Access:
        return parts.join(u'&');
    case Engine::SQLite:
    case Engine::PostgreSQL:
        break;
    }
    // SQLite and PostgreSQL join with ||, so {a,b} gives a||b.
    return parts.join(QStringLiteral("||"));
}

QString Dialect::name(const QString& identifier) const {
    switch (engine_) {
    case Engine::SqlServer:
    case Engine::Access:
        return u'[' + identifier + u']';
    case Engine::PostgreSQL:
        // PostgreSQL's identifier is lowered, so "Date" becomes "date" and matches a column
        // created without quotes.
        return u'"' + identifier.toLower() + u'"';
    case Engine::SQLite:
        break;
    }
    return u'"' + identifier + u'"';
}

QString Dialect::likeNoCase(const QString& expression) const {
    // SQL Server's usual collations, Access and SQLite already compare letters without case.
    return engine_ == Engine::PostgreSQL ? expression + QStringLiteral(" ILIKE ?")
                                         : expression + QStringLiteral(" like ?");
}

QString Dialect::trueValue() const {
    return engine_ == Engine::Access ? QStringLiteral("True") : QStringLiteral("1");
}

QString Dialect::falseValue() const {
    return engine_ == Engine::Access ? QStringLiteral("False") : QStringLiteral("0");
}

QString Dialect::bitType() const {
    return engine_ == Engine::PostgreSQL ? QStringLiteral("smallint") : QStringLiteral("bit");
}

QString Dialect::floatType() const {
    return engine_ == Engine::PostgreSQL ? QStringLiteral("double precision")
                                         : QStringLiteral("Float");
}

// With the cast, PostgreSQL takes a bound 101.5 as numeric instead of rounding it to the compared
// column's integer type.
QString Dialect::number() const {
    return engine_ == Engine::PostgreSQL ? QStringLiteral("CAST(? AS numeric)")
                                         : QStringLiteral("?");
}
