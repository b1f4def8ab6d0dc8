#pragma once

#include <QString>

// The failures the loan computations raise themselves, as AppError numbers and descriptions.
namespace LoanError {

inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int ScheduleNeverEnds = 5;

// A yearly loan with no instalments per year.
[[noreturn]] void ThrowNopZero(qint64 account);
// A schedule whose balance is not lower than a year of instalments earlier, or that ran past the
// row limit.
[[noreturn]] void ThrowNeverEnds(qint64 account, const QString& why);
// A value too large for the 16-bit integer the loan terms hold.
[[noreturn]] void ThrowOverflow(const QString& column, const QString& value);

} // namespace LoanError
