/*
 * Reads and writes KeyPerson rows through one column list, so every read fills a KeyPersonRow the
 * same way through RowOf. Used is written as 1 or 0 and read back as true for any non-zero value,
 * and the lookup by mobile counts only enabled rows. Adding a person takes the next serial and
 * inserts the row inside one transaction.
 */
#include "store/KeyPersons.h"

#include "base/RecordHelpers.h"
#include "base/Sql.h"

namespace {

const QString Columns = QStringLiteral("Select SN,[Name],Post,Mobile,Used from KeyPerson");

// Any non-zero Used is true: 1 as written here, -1 as a Jet store wrote it.
KeyPersonRow RowOf(const QSqlQuery& row) {
    // Null text columns become empty strings, and a Null SN or Used reads as 0, so a Null Used
    // counts as false.
    return {row.value(0).toInt(), TextOr(row.value(1), QString()), TextOr(row.value(2), QString()),
            TextOr(row.value(3), QString()), row.value(4).toInt() != 0};
}

} // namespace

bool IsKeyPerson(const QSqlDatabase& store, const QString& mobile) {
    QSqlQuery rows = RunQuery(
        store, QStringLiteral("select SN from KeyPerson Where Mobile=? and Used<>0"), {mobile});
    return rows.next();
}

QList<KeyPersonRow> ReadKeyPersons(const QSqlDatabase& store, KeyPersonOrder order) {
    QSqlQuery rows = RunQuery(store, Columns + (order == KeyPersonOrder::Name
                                                    ? QStringLiteral(" Order by [Name]")
                                                    : QStringLiteral(" order by SN")));
    QList<KeyPersonRow> people;
    while (rows.next())
        people.append(RowOf(rows));
    return people;
}

std::optional<KeyPersonRow> ReadKeyPerson(const QSqlDatabase& store, qint32 sn) {
    QSqlQuery row = RunQuery(store, Columns + QStringLiteral(" Where SN=?"), {sn});
    // A row whose SN is Null is treated as no row.
    if (!row.next() || row.value(0).isNull())
        return std::nullopt;
    return RowOf(row);
}

qint32 AddKeyPerson(const QSqlDatabase& store, const KeyPersonRow& person) {
    qint32 sn = 0;
    // sn is captured by reference from the transaction body and returned once that body has run.
    InTransaction(store, [&] {
        sn = NextSerial(store, QStringLiteral("KeyPerson"), QStringLiteral("SN"));
        RunStatement(store,
                     QStringLiteral("Insert into KeyPerson(SN,[Name],Post,Mobile,Used) "
                                    "Values(?,?,?,?,?)"),
                     {sn, person.name, person.post, person.mobile, person.used ? 1 : 0});
    });
    return sn;
}

void UpdateKeyPerson(const QSqlDatabase& store, const KeyPersonRow& person) {
    RunStatement(store,
                 QStringLiteral("Update KeyPerson set [Name]=?,Post=?,Mobile=?,Used=? Where SN=?"),
                 {person.name, person.post, person.mobile, person.used ? 1 : 0, person.sn});
}

void DeleteKeyPerson(const QSqlDatabase& store, qint32 sn) {
    RunStatement(store, QStringLiteral("Delete from KeyPerson Where SN=?"), {sn});
}
