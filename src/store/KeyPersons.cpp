#include "store/KeyPersons.h"

#include "base/Sql.h"

bool IsKeyPerson(const QSqlDatabase& store, const QString& mobile) {
    // Any non-zero Used is true: 1 as written here, -1 as a Jet store wrote it.
    QSqlQuery rows = RunQuery(
        store, QStringLiteral("select SN from KeyPerson Where Mobile=? and Used<>0"), {mobile});
    return rows.next();
}
