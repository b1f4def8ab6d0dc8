#pragma once

#include "accounting/Dialect.h"

#include <QString>
#include <vector>

// The statements the reply builders run on the accounting database, as one engine receives them.
// Each names the values it binds, in order.

// Balance of one account of an enrolled member. Binds: account code (number), mobile.
QString BalanceStatement(const Dialect& dialect);

// The newest three entries of one account of an enrolled member. Binds: account code, mobile.
QString MiniStatementStatement(const Dialect& dialect);

// Debit and credit sums of one ledger on a day, or up to and including it.
enum class LedgerPeriod { OnDay, UpToDay };
// Binds: ledger name, date.
QString LedgerTotalsStatement(const Dialect& dialect, LedgerPeriod period);

// A student's bill, payment, scholarship and penalty sums. Binds: student id (number).
QString FeeTotalsStatement(const Dialect& dialect);

// A student's row of one examination. Binds: student id (number), examination serial.
QString ExaminationStatement(const Dialect& dialect);

// A class's ungraded or graded subjects in their order. Binds: class name.
QString SubjectsStatement(const Dialect& dialect, bool graded);

struct NamedStatement {
    QString name;
    QString text;
};

// Every statement above, for checks that go over all of them.
std::vector<NamedStatement> ReplyStatements(const Dialect& dialect);
