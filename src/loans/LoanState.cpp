/*
 * One process-wide LoanState, built on first call and shared by every caller.
 */
#include "loans/LoanState.h"

LoanState& SharedLoanState() {
    static LoanState state;
    return state;
}
