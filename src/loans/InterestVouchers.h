#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

// One group of lines of a voucher that credits the interest account: its date and paid-up date.
struct InterestVoucher {
    QVariant date;
    QVariant paidUpto;
};

// The interest vouchers of one financial year, by voucher number, read once per report instead of
// once per loan: a loan's newest one is then found among its own voucher numbers.
class InterestVoucherYear {
public:
    void add(const QString& number, const InterestVoucher& voucher);

    // The newest of the vouchers with these numbers, in the engine's descending order of dates
    // (nullsHigh: a Null date comes first, as PostgreSQL sorts it; else last); nullopt when none.
    std::optional<InterestVoucher> newest(const QStringList& numbers, bool nullsHigh) const;

private:
    QHash<QString, std::vector<InterestVoucher>> byNumber_;
};
