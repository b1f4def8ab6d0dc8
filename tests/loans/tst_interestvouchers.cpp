/*
 * Tests InterestVoucherYear::newest, which picks the voucher with the latest date among those
 * whose numbers are given. Year() builds a fixed set that includes a voucher with a Null date and
 * a number entered twice with different dates. Each row names a list of numbers and says whether
 * Null ranks above or below real dates. The found voucher is written as "none", "Null" or its
 * date.
 */
#include "loans/InterestVouchers.h"

#include <QtTest>

namespace {

// Vouchers 11 (2068/04/05, paid up to 2068/04/01), 12 (2068/06/01) and 13 (date Null), and two
// groups of 14: 2068/05/01 and 2068/07/01.
InterestVoucherYear Year() {
    InterestVoucherYear year;
    year.add(QStringLiteral("11"), {QStringLiteral("2068/04/05"), QStringLiteral("2068/04/01")});
    year.add(QStringLiteral("12"), {QStringLiteral("2068/06/01"), QVariant()});
    // Voucher 13 has no date, so where it ranks depends only on nullsHigh.
    year.add(QStringLiteral("13"), {QVariant(), QVariant()});
    year.add(QStringLiteral("14"), {QStringLiteral("2068/05/01"), QVariant()});
    // Both entries for 14 are considered: the "11,14" row expects the later date, 2068/07/01.
    year.add(QStringLiteral("14"), {QStringLiteral("2068/07/01"), QVariant()});
    return year;
}

} // namespace

class TestInterestVouchers : public QObject {
    Q_OBJECT
private slots:
    void newest_data();
    void newest();
};

void TestInterestVouchers::newest_data() {
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<bool>("nullsHigh");
    QTest::addColumn<QString>("date"); // "none", "Null" or the date
    QTest::newRow("one voucher") << "11" << false << "2068/04/05";
    QTest::newRow("the newest of the loan's") << "1,11,12" << false << "2068/06/01";
    QTest::newRow("the newer group of a voucher") << "11,14" << false << "2068/07/01";
    // Numbers that are not in the year produce no voucher at all, rather than an empty date.
    QTest::newRow("numbers of other loans are not looked at") << "1,2" << false << "none";
    QTest::newRow("a Null date sorts last where Null is low") << "12,13" << false << "2068/06/01";
    QTest::newRow("and first where Null is high") << "12,13" << true << "Null";
    QTest::newRow("alone it comes first either way") << "13" << false << "Null";
    // Repeating a number changes nothing, even with nullsHigh set.
    QTest::newRow("repeated numbers") << "11,11,11" << true << "2068/04/05";
}

void TestInterestVouchers::newest() {
    QFETCH(QString, numbers);
    QFETCH(bool, nullsHigh);
    QFETCH(QString, date);
    // The list is split on commas without trimming, so "1,11,12" asks for "1", "11" and "12".
    const std::optional<InterestVoucher> found = Year().newest(numbers.split(u','), nullsHigh);
    // The empty optional is checked first, so the date is only read when a voucher was found.
    const QString written = !found                 ? QStringLiteral("none")
                            : found->date.isNull() ? QStringLiteral("Null")
                                                   : found->date.toString();
    QCOMPARE(written, date);
}

QTEST_GUILESS_MAIN(TestInterestVouchers)
#include "tst_interestvouchers.moc"
