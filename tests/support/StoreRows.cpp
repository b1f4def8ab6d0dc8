/*
 * Turns a store's rows into plain values the tests compare: SendSerials lists Send serials,
 * RowTexts makes each selected row one "|"-joined string through ValueText, and Range builds
 * expected lists of whole numbers.
 */
#include "support/StoreRows.h"

#include "base/Numbers.h"
#include "base/Sql.h"

#include <QSqlRecord>

QList<int> SendSerials(const QSqlDatabase& store, const QString& where) {
    // where is placed unquoted after "where", so the caller passes a whole condition such as "Send
    // = 1".
    QSqlQuery query = RunQuery(store, QStringLiteral("select SN from Send where ") + where +
                                          QStringLiteral(" order by SN"));
    QList<int> sns;
    while (query.next())
        sns.append(query.value(0).toInt());
    return sns;
}

QList<int> Range(int from, int to) {
    QList<int> out;
    // Range(3, 5) gives 3, 4, 5; a from above to gives an empty list.
    for (int i = from; i <= to; ++i)
        out.append(i);
    return out;
}

QString ValueText(const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("null");
    // Only Double values go through ShortestDecimal; integers and text use toString, and a null
    // becomes the word "null".
    return value.typeId() == QMetaType::Double ? ShortestDecimal(value.toDouble())
                                               : value.toString();
}

QStringList RowTexts(const QSqlDatabase& store, const QString& sql) {
    QSqlQuery query = RunQuery(store, sql);
    QStringList rows;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values.append(ValueText(query.value(i)));
        rows.append(values.join(u'|'));
    }
    return rows;
}
