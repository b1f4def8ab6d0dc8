/*
 * Indexes one year's interest vouchers by number and picks the newest among a loan's numbers,
 * ranking Null dates where the engine's sort would put them.
 */
#include "loans/InterestVouchers.h"

namespace {

bool Later(const QVariant& a, const QVariant& b, bool nullsHigh) {
    if (a.isNull() || b.isNull())
        return nullsHigh ? a.isNull() && !b.isNull() : !a.isNull() && b.isNull();
    return a.toString() > b.toString();
}

} // namespace

void InterestVoucherYear::add(const QString& number, const InterestVoucher& voucher) {
    byNumber_[number].push_back(voucher);
}

std::optional<InterestVoucher> InterestVoucherYear::newest(const QStringList& numbers,
                                                           bool nullsHigh) const {
    std::optional<InterestVoucher> best;
    for (const QString& number : numbers) {
        const auto found = byNumber_.constFind(number);
        if (found == byNumber_.constEnd())
            continue;
        for (const InterestVoucher& voucher : *found)
            if (!best || Later(voucher.date, best->date, nullsHigh))
                best = voucher;
    }
    return best;
}
