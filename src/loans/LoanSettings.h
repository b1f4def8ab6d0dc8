#pragma once

#include "loans/LoanContext.h"

// Reads the loan settings (OtherSetting's single row) into ctx.state.settings. Without a row, or
// with a Null first column, the penal rates are 0 and the basis empty, while the interest year
// keeps its earlier value; a Null basis is "Installment"; an interest year of 0 is 360. A Null
// rate or interest year of an existing row raises "Invalid use of Null".
void LoadLoanSettings(LoanContext& ctx);

// YearSetting.Sn of the financial year in use, 0 when none is marked in use.
qint32 GetCurrentYear(LoanContext& ctx);
