#pragma once

#include "accounting/AccountingSession.h"
#include "base/Engine.h"

#include <QString>
#include <QStringList>

// The columns the system keeps in the institution's books: a cooperative's MasterAc holds SMS,
// SMSBal, SMSMini, SMSAc (bit), PerSMS, ASMS (float) and Recharge (bit); a school's or cable
// operator's Details holds SMS (bit).

// Adds those the books lack, each set to 0, in the engine's own types (SQL Server and Access bit
// and Float, PostgreSQL smallint and double precision). Raises when a statement fails.
void AddServiceColumns(const AccountingSession& session, bool cooperative);

// The statements that add these columns of ours to the table on one engine and set them to 0:
// the table definitions first, then the update.
QStringList ServiceColumnStatements(Engine engine, const QString& table,
                                    const QStringList& columns);

// Whether the table has the column, compared without regard to case, on any engine.
bool BooksHaveColumn(const AccountingSession& session, const QString& table, const QString& column);
