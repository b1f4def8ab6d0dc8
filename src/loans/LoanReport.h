#pragma once

#include "loans/LoanContext.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What the loan report window lists and sends, computed from the books.

// The report's column captions, in order: the account code is the row's own text.
QStringList LoanReportCaptions();

// Cells of a report row, after the row's own text (the account code).
namespace LoanReportCell {
inline constexpr int MobileNo = 1;
inline constexpr int LoanDue = 5;
inline constexpr int AgeingDue = 6;
inline constexpr int Interest = 7;
inline constexpr int Penal = 8;
} // namespace LoanReportCell

// A loan account the report goes through.
struct ReportAccount {
    qint64 code = 0;
    QString name;      // "name ƒ alias"
    qint64 member = 0; // MID
};

// Names of the local groups that begin with text, any case, in name order.
QStringList LoanGroupNames(LoanContext& ctx, const QString& text);

// "name ƒ alias" of the open loan accounts whose name begins with text, any case, in name order;
// only those of the group unless group is 0.
QStringList LoanAccountNames(LoanContext& ctx, const QString& text, qint32 group);

// The loan accounts whose debits exceed their credits, of the group and the account (0: any of
// them), in the order of their name and alias.
std::vector<ReportAccount> ChooseLoanAccounts(LoanContext& ctx, qint32 group, qint64 account);

// GetFieldValue(member, "MasterAc", "Mobile", "Mcode") from every member's number, read once per
// context: empty for member 0 or one that does not exist, a single blank for a Null number.
QString MemberMobile(LoanContext& ctx, qint64 member);

// The report row of an account as of asOf: the account code, the member's mobile number, then
// the name and the figures. Without validOnly every account is listed with zeros and nothing is
// computed; with it, an account whose member has no valid mobile number, or that AgeLoan does not
// list, gives nullopt. Errors go to the caller with ctx.state.accountUnderComputation set.
std::optional<QStringList> LoanReportRow(LoanContext& ctx, const ReportAccount& account,
                                         const QString& asOf, bool validOnly);

// The reminder to a borrower: the as-of date's last eight characters, then the loan due, the
// ageing due (principal), the interest and the penal interest of the row, each read by its leading
// digits and written with two decimals, on six lines joined by CR LF.
QString ReminderText(const QString& asOf, const QStringList& row);
