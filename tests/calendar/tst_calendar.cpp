/*
 * Checks the calendar conversions against fixed dates, against day counts taken from QDate and
 * against the month walk. Data functions feed rows to their test slots, and PatternOf reads each
 * year's twelve month lengths back into a letter so the shape of the table can be counted. The
 * errors rows carry calls as std::function values that must throw AppError. The last two slots
 * sweep the whole table: one goes day by day in step with QDate, the other takes 7919-day strides
 * and compares with monthwalk.
 */
#include "MonthWalk.h"
#include "base/AppError.h"
#include "calendar/cdnDate.h"

#include <QtTest>
#include <array>
#include <functional>

using Call = std::function<void()>;
// Registers the std::function type so QTest can carry it in a data column, as errors_data does.
Q_DECLARE_METATYPE(Call)

namespace {

// Each row is one year's twelve month lengths, and the row at index i is pattern letter 'A' plus
// i, so reordering the rows renames the letters that yearsPerPattern and patternOfYear expect.
constexpr std::array<const char*, 13> PatternTexts{
    "30,32,31,32,31,30,30,30,29,30,29,31", "30,32,31,32,31,31,29,30,29,30,29,31",
    "30,32,31,32,31,31,29,30,30,29,29,31", "31,31,31,32,31,31,29,30,30,29,29,31",
    "31,31,31,32,31,31,29,30,30,29,30,30", "31,31,31,32,31,31,30,29,30,29,30,30",
    "31,31,32,31,31,31,30,29,30,29,30,30", "31,31,32,31,32,30,30,29,30,29,30,30",
    "31,31,32,32,31,30,30,29,30,29,30,30", "31,32,31,32,31,30,30,29,30,29,30,30",
    "31,32,31,32,31,30,30,30,29,29,30,30", "31,32,31,32,31,30,30,30,29,29,30,31",
    "31,32,31,32,31,30,30,30,29,30,29,31",
};

// The pattern letter of a year, read back from the month table.
QChar PatternOf(int year) {
    // The lengths are joined into the same comma text the rows use, so a year matches a row only
    // when all twelve months agree; a year that matches no row yields '?'.
    QStringList lengths;
    for (int month = 1; month <= 12; ++month)
        lengths << QString::number(cdnDate::BsMonthDays(year, month));
    const QString row = lengths.join(u',');
    for (size_t i = 0; i < PatternTexts.size(); ++i)
        if (row == QLatin1String(PatternTexts[i]))
            return QChar(u'A' + static_cast<int>(i));
    return u'?';
}

// Today's date for the date box, as the program would hand it in.
constexpr char16_t Today[] = u"2068/05/10";

// Parses yyyy-MM-dd text; malformed text yields an invalid QDate rather than stopping the run.
QDate Gregorian(const char* text) {
    return QDate::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd"));
}

QString Text(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

class TestCalendar : public QObject {
    Q_OBJECT

private slots:
    void yearsPerPattern();
    void patternOfYear_data();
    void patternOfYear();
    void adToBs_data();
    void adToBs();
    void bsToAd_data();
    void bsToAd();
    void addDays_data();
    void addDays();
    void addMonths_data();
    void addMonths();
    void daysBetween_data();
    void daysBetween();
    void daysBetweenGregorian_data();
    void daysBetweenGregorian();
    void monthsBetween_data();
    void monthsBetween();
    void checkDateBox_data();
    void checkDateBox();
    void errors_data();
    void errors();
    void everyDayRoundTrip();
    void agreesWithMonthWalk();
};

// The expected counts add up to 3501, which is 5000 minus 1500 plus 1, so every year in the table
// must match some row and no '?' may appear.
void TestCalendar::yearsPerPattern() {
    QMap<QChar, int> years;
    for (int year = cdnDate::FirstYear; year <= cdnDate::LastYear; ++year)
        ++years[PatternOf(year)];
    const QMap<QChar, int> expected{{u'A', 184}, {u'B', 69},   {u'C', 5},  {u'D', 109}, {u'E', 207},
                                    {u'F', 211}, {u'G', 1002}, {u'H', 53}, {u'I', 446}, {u'J', 101},
                                    {u'K', 207}, {u'L', 654},  {u'M', 253}};
    QCOMPARE(years, expected);
}

void TestCalendar::patternOfYear_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QChar>("pattern");
    QTest::newRow("first year") << 1500 << QChar(u'G');
    QTest::newRow("2000") << 2000 << QChar(u'A');
    QTest::newRow("2068") << 2068 << QChar(u'I');
    QTest::newRow("2069") << 2069 << QChar(u'L');
    QTest::newRow("2035, one of five C years") << 2035 << QChar(u'C');
    QTest::newRow("last year") << 5000 << QChar(u'A');
}

void TestCalendar::patternOfYear() {
    QFETCH(int, year);
    QFETCH(QChar, pattern);
    QCOMPARE(PatternOf(year), pattern);
}

void TestCalendar::adToBs_data() {
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<QString>("bs");
    // The 2012-04-12 and 2012-04-13 rows pin a year end: month 12 of 2068 ends at day 30, so the
    // next Gregorian day is 2069/01/01.
    const std::array<std::pair<const char*, const char*>, 8> rows{{
        {"1443-04-05", "1500/01/01"},
        {"1943-04-14", "2000/01/01"},
        {"2000-01-01", "2056/09/17"},
        {"2012-03-15", "2068/12/02"},
        {"2012-04-12", "2068/12/30"},
        {"2012-04-13", "2069/01/01"},
        {"2023-04-14", "2080/01/01"},
        {"4944-05-31", "5000/12/31"},
    }};
    for (const auto& [gregorian, bs] : rows)
        QTest::newRow(gregorian) << Gregorian(gregorian) << QString::fromLatin1(bs);
}

// The same Gregorian date must give the same text through AdToBs and through TodayBs.
void TestCalendar::adToBs() {
    QFETCH(QDate, gregorian);
    QFETCH(QString, bs);
    QCOMPARE(cdnDate::AdToBs(gregorian), bs);
    QCOMPARE(cdnDate::TodayBs(gregorian), bs);
}

void TestCalendar::bsToAd_data() {
    QTest::addColumn<QString>("bs");
    QTest::addColumn<QString>("gregorian");
    QTest::newRow("new year 2069") << "2069/01/01"
                                   << "2012/04/13";
    QTest::newRow("first day") << "1500/01/01"
                               << "1443/04/05";
    QTest::newRow("last day") << "5000/12/31"
                              << "4944/05/31";
    // Month 12 of 2068 has 30 days, so day 31 counts on to the Gregorian day of 2069/01/01.
    QTest::newRow("day past the month's end") << "2068/12/31"
                                              << "2012/04/13";
}

void TestCalendar::bsToAd() {
    QFETCH(QString, bs);
    QFETCH(QString, gregorian);
    QCOMPARE(cdnDate::BsToAd(bs), gregorian);
}

void TestCalendar::addDays_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("to");
    QTest::newRow("into the new year") << "2068/12/30" << 1 << "2069/01/01";
    QTest::newRow("across the year end") << "2068/12/25" << 10 << "2069/01/05";
    QTest::newRow("zero days") << "2068/01/01" << 0 << "2068/01/01";
    QTest::newRow("day past the month's end") << "2068/06/32" << 0 << "2068/07/02";
    QTest::newRow("backwards") << "2069/01/01" << -1 << "2068/12/30";
    // 1278771 is the distance from the first table date to the last; daysBetween and the first
    // daysBetweenGregorian row check the same span.
    QTest::newRow("whole table") << "1500/01/01" << 1278771 << "5000/12/31";
}

void TestCalendar::addDays() {
    QFETCH(QString, from);
    QFETCH(int, days);
    QFETCH(QString, to);
    QCOMPARE(cdnDate::AddDays(from, days), to);
}

// These rows fix the day rule: the day is kept when the target month is long enough and cut to its
// length otherwise. A cut day is not restored later, so 04/32 becomes 05/31 and then 06/30 in
// pattern I's 31-day and 30-day months.
void TestCalendar::addMonths_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("to");
    QTest::newRow("day 32 into a month of 32") << "2068/03/32" << 1 << "2068/04/32";
    QTest::newRow("into the next year") << "2068/12/15" << 1 << "2069/01/15";
    QTest::newRow("to month 12") << "2068/06/10" << 6 << "2068/12/10";
    QTest::newRow("twelve months") << "2068/12/10" << 12 << "2069/12/10";
    QTest::newRow("ten years") << "2068/01/01" << 120 << "2078/01/01";
    QTest::newRow("day 32 into a month of 31") << "2068/04/32" << 1 << "2068/05/31";
    QTest::newRow("clamped day stays clamped") << "2068/05/31" << 1 << "2068/06/30";
    QTest::newRow("day 31 into a month of 29") << "2068/01/31" << 9 << "2068/10/29";
    QTest::newRow("backwards across the year") << "2069/01/15" << -1 << "2068/12/15";
    QTest::newRow("backwards, clamped") << "2068/04/32" << -2 << "2068/02/31";
}

void TestCalendar::addMonths() {
    QFETCH(QString, from);
    QFETCH(int, months);
    QFETCH(QString, to);
    QCOMPARE(cdnDate::AddMonths(from, months), to);
}

void TestCalendar::daysBetween_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("days");
    QTest::newRow("year of 365") << "2068/01/01"
                                 << "2069/01/01" << 365;
    QTest::newRow("year of 366") << "2069/01/01"
                                 << "2070/01/01" << 366;
    QTest::newRow("same date") << "2068/05/15"
                               << "2068/05/15" << 0;
    // Day 32 of the 30-day month 6 of 2068 is the same day as 07/02, so the distance is zero.
    QTest::newRow("same day, counted on") << "2068/06/32"
                                          << "2068/07/02" << 0;
    QTest::newRow("whole table") << "1500/01/01"
                                 << "5000/12/31" << 1278771;
}

// Each row is checked in both orders, so the count must not depend on which date comes first.
void TestCalendar::daysBetween() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, days);
    QCOMPARE(cdnDate::DaysBetween(a, b), days);
    QCOMPARE(cdnDate::DaysBetween(b, a), days);
}

// The rows cover the whole table, a year end, the 2000 leap day and the century year 2900, which
// the Gregorian rules leave without 29 February.
void TestCalendar::daysBetweenGregorian_data() {
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("second");
    const std::array<std::pair<const char*, const char*>, 6> rows{{
        {"1443-04-05", "4944-05-31"},
        {"1943-04-14", "2023-04-14"},
        {"2012-04-12", "2012-04-13"},
        {"2012-03-15", "2024-07-16"},
        {"1999-12-31", "2000-03-01"},
        {"2900-02-28", "2900-03-01"},
    }};
    for (const auto& [first, second] : rows)
        QTest::newRow(first) << Gregorian(first) << Gregorian(second);
}

// Converting both ends must keep QDate's day distance, so a one-day slip anywhere in the
// conversion shows up here.
void TestCalendar::daysBetweenGregorian() {
    QFETCH(QDate, first);
    QFETCH(QDate, second);
    const QString a = cdnDate::AdToBs(first);
    const QString b = cdnDate::AdToBs(second);
    QCOMPARE(cdnDate::DaysBetween(a, b), static_cast<int>(first.daysTo(second)));
}

// Only whole months count: a month is reached when the later date gets to the earlier date's day,
// so 05/15 to 06/14 is 0 and to 06/15 is 1.
void TestCalendar::monthsBetween_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("months");
    QTest::newRow("a day short") << "2068/05/15"
                                 << "2068/06/14" << 0;
    QTest::newRow("one month") << "2068/05/15"
                               << "2068/06/15" << 1;
    QTest::newRow("a day short across the year") << "2067/12/20"
                                                 << "2068/01/19" << 0;
    QTest::newRow("two years") << "2066/05/15"
                               << "2068/05/15" << 24;
    QTest::newRow("same date") << "2068/05/15"
                               << "2068/05/15" << 0;
}

void TestCalendar::monthsBetween() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, months);
    QCOMPARE(cdnDate::MonthsBetween(a, b), months);
    QCOMPARE(cdnDate::MonthsBetween(b, a), months);
}

// Underscores are unfilled places in the box. A full date outside the table, or one with nothing
// usable, shows Today, while a partly typed year is kept as typed.
void TestCalendar::checkDateBox_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const QString today = QString::fromUtf16(Today);
    // Month 13 is cut to 12, then day 40 is cut to the 30 days of month 12 in 2068.
    QTest::newRow("month and day too large") << "2068/13/40"
                                             << "2068/12/30";
    QTest::newRow("no month, no day") << "2068/__/__"
                                      << "2068/01/01";
    QTest::newRow("one digit each") << "2068/5_/3_"
                                    << "2068/05/03";
    QTest::newRow("day zero") << "2068/02/00"
                              << "2068/02/01";
    QTest::newRow("day 32 in a month of 31") << "2069/12/32"
                                             << "2069/12/31";
    QTest::newRow("last date") << "5000/12/31"
                               << "5000/12/31";
    QTest::newRow("past the last date") << "5000/13/01" << today;
    QTest::newRow("before the first date") << "1500/00/05" << today;
    QTest::newRow("zero") << "0000/00/00" << today;
    QTest::newRow("empty") << "____/__/__" << today;
    QTest::newRow("partly typed year") << "20__/01/15"
                                       << "20__/01/15";
    // With no full year, the month length comes from Today's year 2068, whose month 12 has 30
    // days.
    QTest::newRow("partly typed year, today's month length") << "20__/12/32"
                                                             << "20__/12/30";
    QTest::newRow("short text") << "2068/01"
                                << "2068/01/01";
}

void TestCalendar::checkDateBox() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(cdnDate::CheckDateBox(typed, Today), shown);
}

// Each row pairs a call that must fail with text its error description has to contain, usually the
// offending input; the empty-input row expects a pair of quotes.
void TestCalendar::errors_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("mentions");
    using namespace cdnDate;
    QTest::newRow("year after the table") << Call([] { BsToAd(u"5001/01/01"); }) << "5001/01/01";
    QTest::newRow("year before the table") << Call([] { BsToAd(u"1499/12/30"); }) << "1499/12/30";
    QTest::newRow("day past the table") << Call([] { BsToAd(u"5000/12/32"); }) << "5000/12/32";
    QTest::newRow("month 13") << Call([] { AddDays(u"2068/13/01", 1); }) << "2068/13/01";
    QTest::newRow("month 0") << Call([] { AddMonths(u"2068/00/10", 1); }) << "2068/00/10";
    QTest::newRow("day 0") << Call([] { DaysBetween(u"2068/01/01", u"2068/01/00"); })
                           << "2068/01/00";
    QTest::newRow("day 33") << Call([] { MonthsBetween(u"2068/01/33", u"2068/01/01"); })
                            << "2068/01/33";
    QTest::newRow("dashes") << Call([] { BsToAd(u"2068-01-01"); }) << "2068-01-01";
    QTest::newRow("one-digit fields") << Call([] { BsToAd(u"2068/1/1"); }) << "2068/1/1";
    QTest::newRow("trailing blank") << Call([] { BsToAd(u"2068/01/01 "); }) << "2068/01/01 ";
    QTest::newRow("empty") << Call([] { BsToAd(u""); }) << "\"\"";
    QTest::newRow("letters") << Call([] { DaysBetween(u"abcd/ef/gh", u"2068/01/01"); })
                             << "abcd/ef/gh";
    QTest::newRow("adding days past the end")
        << Call([] { AddDays(u"5000/12/31", 1); }) << "5000/12/31";
    QTest::newRow("adding days before the start")
        << Call([] { AddDays(u"1500/01/01", -1); }) << "1500/01/01";
    QTest::newRow("adding months past the end")
        << Call([] { AddMonths(u"5000/12/01", 1); }) << "5000/12/01";
    QTest::newRow("Gregorian before the table")
        << Call([] { AdToBs(QDate(1443, 4, 4)); }) << "1443/04/04";
    QTest::newRow("Gregorian after the table")
        << Call([] { AdToBs(QDate(4944, 6, 1)); }) << "4944/06/01";
    QTest::newRow("invalid Gregorian") << Call([] { AdToBs(QDate()); }) << "Gregorian";
    QTest::newRow("month table, year") << Call([] { BsMonthDays(5001, 1); }) << "5001";
    QTest::newRow("month table, month") << Call([] { BsMonthDays(2068, 13); }) << "13";
}

// Reaching QFAIL means the call returned normally. An AppError must carry the Calendar number, and
// its description is printed when it lacks the expected text.
void TestCalendar::errors() {
    QFETCH(Call, call);
    QFETCH(QString, mentions);
    try {
        call();
        QFAIL("no error");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), ErrorNumber::Calendar);
        QVERIFY2(error.description().contains(mentions), qPrintable(error.description()));
    }
}

// Every day of the table, counted out month by month, converts both ways and sorts as text.
void TestCalendar::everyDayRoundTrip() {
    // The Gregorian twin of 1500/01/01; it moves one Gregorian day for every table day.
    QDate gregorian(1443, 4, 5);
    // Empty at first, so the first date passes the ordering check.
    QString previous;
    for (int year = cdnDate::FirstYear; year <= cdnDate::LastYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int length = cdnDate::BsMonthDays(year, month);
            for (int day = 1; day <= length; ++day) {
                const QString bs = QStringLiteral("%1/%2/%3")
                                       .arg(year)
                                       .arg(month, 2, 10, QLatin1Char('0'))
                                       .arg(day, 2, 10, QLatin1Char('0'));
                const QString ad = Text(gregorian);
                // The plain comparisons run on each of the 1278772 days; the QCOMPARE calls run
                // only on a mismatch, to report which check failed.
                if (cdnDate::AdToBs(gregorian) != bs || cdnDate::BsToAd(bs) != ad ||
                    !(previous < bs)) {
                    QCOMPARE(cdnDate::AdToBs(gregorian), bs);
                    QCOMPARE(cdnDate::BsToAd(bs), ad);
                    QVERIFY2(previous < bs, qPrintable(bs));
                }
                previous = bs;
                gregorian = gregorian.addDays(1);
            }
        }
    }
    // One day past 4944-05-31, the twin of 5000/12/31, so no table day was skipped or repeated.
    QCOMPARE(gregorian, QDate(4944, 6, 1));
}

// Dates spread over the table, including days past their month's end, agree with the walk.
void TestCalendar::agreesWithMonthWalk() {
    const QDate first(1443, 4, 5);
    const QDate last(4944, 5, 31);
    // Starts at the first table date, so the first DaysBetween compares that date with itself.
    QString previous = QStringLiteral("1500/01/01");
    // Strides of 7919 days land on many different positions within months across the table while
    // keeping the number of steps small.
    for (QDate gregorian = first; gregorian <= last; gregorian = gregorian.addDays(7919)) {
        const QString bs = cdnDate::AdToBs(gregorian);
        QCOMPARE(bs, monthwalk::AdToBs(gregorian));
        QCOMPARE(cdnDate::BsToAd(bs), monthwalk::BsToAd(bs));
        QCOMPARE(cdnDate::DaysBetween(previous, bs), monthwalk::DaysBetween(previous, bs));
        // bs.left(8) keeps "yyyy/MM/", so the day becomes 32: past the end in any month shorter
        // than 32 days and the last day otherwise.
        const QString counted = bs.left(8) + QStringLiteral("32");
        // Skipped near the end so that adding 777 days, or counting past a month end, cannot run
        // beyond 5000/12/31, which throws.
        if (gregorian.daysTo(last) > 800) {
            QCOMPARE(cdnDate::AddDays(counted, 0), monthwalk::AddDays(counted, 0));
            QCOMPARE(cdnDate::AddDays(bs, 777), monthwalk::AddDays(bs, 777));
        }
        previous = bs;
    }
}

QTEST_GUILESS_MAIN(TestCalendar)
#include "tst_calendar.moc"
