#include "store/ConfigurationReader.h"

#include "base/AppError.h"
#include "base/Engine.h"
#include "base/Sql.h"
#include "store/SecretBox.h"

#include <QSqlRecord>

namespace {

const QString NotSet = QStringLiteral("...");

QVariant Field(const QSqlQuery& query, const char* name) {
    return query.record().value(QString::fromLatin1(name));
}

// A password that an older store kept in the clear is protected once it has been read. A failure
// leaves it as it was, to be tried again at the next reading: the reading itself goes on.
void ProtectPlainPassword(const QSqlDatabase& store, const QString& dataDir,
                          const QString& stored) {
    if (stored.trimmed().isEmpty() || IsProtectedSecret(stored))
        return;
    try {
        RunStatement(store, QStringLiteral("Update Settings set Password=? Where Password=?"),
                     {ProtectSecret(stored, dataDir), stored});
    } catch (const AppError&) {
    }
}

} // namespace

bool ReadSettings(const QSqlDatabase& store, const QString& dataDir, Configuration& config) {
    QSqlQuery row = RunQuery(store, QStringLiteral("Select * from Settings"));
    if (!row.next())
        return false;
    config.StrLogin = TextOr(Field(row, "Login"), NotSet);
    if (config.StrLogin == NotSet)
        return false;
    // Assigned in this order so that a Null stops the reading where it stands.
    QString stored; // the password as the row holds it
    config.StrDatabase = RequireText(Field(row, "Database"));
    if (IsZek(config)) {
        config.StrServer = RequireText(Field(row, "Server"));
        config.StrUserName = RequireText(Field(row, "UserName"));
        stored = RequireText(Field(row, "Password"));
        config.StrPassword = RevealSecret(stored, dataDir);
        config.StrOffice = TextOr(Field(row, "Office"), NotSet);
    } else {
        stored = RequireText(Field(row, "Password"));
        config.StrPassword = RevealSecret(stored, dataDir);
        config.StrOffice = TextOr(Field(row, "Office"), NotSet);
        const QVariant exam = Field(row, "Exam");
        config.LngExam = exam.isNull() ? 0 : exam.toInt();
    }
    config.StrEngine = TextOr(Field(row, "Engine"), QString());
    // A school or cable office whose books are on a database server names the server too.
    const Engine engine = EngineFor(config);
    if (!IsZek(config) && (engine == Engine::PostgreSQL || engine == Engine::SqlServer)) {
        config.StrServer = TextOr(Field(row, "Server"), QString());
        config.StrUserName = TextOr(Field(row, "UserName"), QString());
    }
    row.finish();
    ProtectPlainPassword(store, dataDir, stored);
    return true;
}

qint32 ReadPortSetting(const QSqlDatabase& store, Configuration& config) {
    QSqlQuery row = RunQuery(store, QStringLiteral("Select Port,[App],PortName from PortSetting"));
    if (!row.next()) {
        config.StrPortName.clear();
        return 0;
    }
    config.StrPortName = TextOr(row.value(2), QString());
    if (row.value(0).isNull())
        return 0;
    config.StrModemApp = TextOr(row.value(1), QString());
    return row.value(0).toInt();
}
