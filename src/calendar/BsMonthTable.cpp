/*
 * Builds the table that every calendar lookup reads, once. Each BS year from 1500 to 5000 names,
 * by a letter, one of thirteen rows of month lengths. Build() copies that row into the year's
 * place and sums all month lengths into running day counts. Table() keeps the result for the life
 * of the program. Compile-time checks require one letter per year, letters within the rows and
 * rows that are whole years. DateOfDay() reads the running counts to turn a day number back into a
 * year, month and day.
 */
#include "calendar/BsMonthTable.h"

#include <QDate>
#include <memory>

namespace cdnDate::detail {
namespace {

// Every BS year follows one of thirteen rows of month lengths, A to M.
constexpr std::array<std::array<quint8, 12>, 13> Patterns{{
    {30, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31}, // A
    {30, 32, 31, 32, 31, 31, 29, 30, 29, 30, 29, 31}, // B
    {30, 32, 31, 32, 31, 31, 29, 30, 30, 29, 29, 31}, // C
    {31, 31, 31, 32, 31, 31, 29, 30, 30, 29, 29, 31}, // D
    {31, 31, 31, 32, 31, 31, 29, 30, 30, 29, 30, 30}, // E
    {31, 31, 31, 32, 31, 31, 30, 29, 30, 29, 30, 30}, // F
    {31, 31, 32, 31, 31, 31, 30, 29, 30, 29, 30, 30}, // G
    {31, 31, 32, 31, 32, 30, 30, 29, 30, 29, 30, 30}, // H
    {31, 31, 32, 32, 31, 30, 30, 29, 30, 29, 30, 30}, // I
    {31, 32, 31, 32, 31, 30, 30, 29, 30, 29, 30, 30}, // J
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 30}, // K
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 29, 30, 31}, // L
    {31, 32, 31, 32, 31, 30, 30, 30, 29, 30, 29, 31}, // M
}};

// The pattern of each year from 1500 to 5000, one letter per year, fifty years a line.
// clang-format off
constexpr char YearPatterns[] =
    "GLAGILBGIL" "DGILEGILFG" "KMFGKMGGLA" "GILBGILDGI" "LEGILEGJMF" // 1500
    "GKMGGLAGIL" "AGILDGILEG" "ILEGJMFGKM" "GGLAGHLAGI" "LDGILEGILE" // 1550
    "GJLFGKMFGK" "MGHLAGILBG" "ILEGILEGJL" "FGKMFGKMGG" "LAGILBGILD" // 1600
    "GILEGILFGK" "MFGKMGGLAG" "ILBGILDGIL" "EGILEGJMFG" "KMGGLAGILA" // 1650
    "GILDGILEGI" "LEGJMFGKMG" "GLAGHLAGIL" "DGILEGILEG" "JLFGKMFGKM" // 1700
    "GHLAGILBGI" "LEGILEGJLF" "GKMFGKMGHL" "AGILBGILDG" "ILEGJLFGKM" // 1750
    "FGKMGGLAGI" "LBGILDGILE" "GILFGKMFGK" "MGGLAGILAG" "ILDGILEGIL" // 1800
    "EGJMFGKMGG" "LAGHLAGILD" "GILEGILEGJ" "MFGKMFGLAG" "HLAGILBGIL" // 1850
    "EGILEGJLFG" "KMFGKMGHLA" "GILBGILDGI" "LEGJLFGKMF" "GKMGGLAGIL" // 1900
    "BGILDGILEG" "ILFGKMFGKM" "GGLAGILAGI" "LDGILEGILE" "GJMFGKMGGL" // 1950
    "AGILAGILDG" "ILEGILEGJM" "FGKMGGLAGH" "LAGILCGILE" "GILEGJLFGK" // 2000
    "MFGKMGHLAG" "ILBGILDGIL" "EGJLFGKMFG" "KMGGLAGILB" "GILDGILEGI" // 2050
    "LFGKMFGKMG" "GLAGILBGIL" "DGILEGILEG" "JMFGKMGGLA" "GILAGILDGI" // 2100
    "LEGILEGJMF" "GKMGGLAGHL" "AGILDGILEG" "ILEGJLFGKM" "FGKMGHLAGI" // 2150
    "LBGILDGILE" "GJLFGKMFGK" "MGGLAGILBG" "ILDGILEGIL" "FGKMFGKMGG" // 2200
    "LAGILBGILD" "GILEGILEGJ" "MFGKMGGLAG" "ILAGILDGIL" "EGILEGJMFG" // 2250
    "KMGGLAGHLA" "GILDGILEGI" "LEGJLFGKMF" "GKMGHLAGIL" "BGILDGILEG" // 2300
    "JLFGKMFGKM" "GGLAGILBGI" "LDGILEGILF" "GKMFGKMGGL" "AGILBGILDG" // 2350
    "ILEGILEGJM" "FGKMGGLAGI" "LAGILDGILE" "GILEGJMFGK" "MGGLAGHLAG" // 2400
    "ILDGILEGIL" "EGJLFGKMFG" "KMGHLAGILB" "GILEGILEGJ" "LFGKMFGKMG" // 2450
    "GLAGILBGIL" "DGILEGILFG" "KMFGKMGGLA" "GILBGILDGI" "LEGILEGJMF" // 2500
    "GKMGGLAGIL" "AGILDGILEG" "ILEGJMFGKM" "GGLAGHLAGI" "LDGILEGILE" // 2550
    "GJLFGKMFGK" "MGHLAGILBG" "ILEGILEGJL" "FGKMFGKMGG" "LAGILBGILD" // 2600
    "GILEGJLFGK" "MFGKMGGLAG" "ILBGILDGIL" "EGILFGKMFG" "KMGGLAGILA" // 2650
    "GILDGILEGI" "LEGJMFGKMG" "GLAGHLAGIL" "DGILEGILEG" "JLFGKMFGKM" // 2700
    "GHLAGILBGI" "LEGILEGJLF" "GKMFGKMGGL" "AGILBGILDG" "ILEGJLFGKM" // 2750
    "FGKMGGLAGI" "LBGILDGILE" "GILFGKMFGK" "MGGLAGILAG" "ILDGILEGIL" // 2800
    "EGJMFGKMGG" "LAGHLAGILD" "GILEGILEGJ" "MFGKMFGLAG" "HLAGILCGIL" // 2850
    "EGILEGJLFG" "KMFGKMGHLA" "GILBGILDGI" "LEGJLFGKMF" "GKMGGLAGIL" // 2900
    "BGILDGILEG" "ILFGKMFGKM" "GGLAGILAGI" "LDGILEGILE" "GJMFGKMGGL" // 2950
    "AGILAGILDG" "ILEGILEGJM" "FGKMGGLAGH" "LAGILCGILE" "GILEGJLFGK" // 3000
    "MFGKMGHLAG" "ILBGILDGIL" "EGJLFGKMFG" "KMGGLAGILB" "GILDGILEGI" // 3050
    "LFGKMFGKMG" "GLAGILAGIL" "DGILEGILEG" "JMFGKMGGLA" "GILAGILDGI" // 3100
    "LEGILEGJMF" "GKMGGLAGHL" "AGILDGILEG" "ILEGJLFGKM" "FGKMGHLAGI" // 3150
    "LBGILDGILE" "GJLFGKMFGK" "MGGLAGILBG" "ILDGILEGIL" "FGKMFGKMGG" // 3200
    "LAGILBGILD" "GILEGILEGJ" "MFGKMGGLAG" "ILAGILDGIL" "EGILEGJMFG" // 3250
    "KMGGLAGHLA" "GILDGILEGI" "LEGJLFGKMF" "GKMGHLAGIL" "BGILDGILEG" // 3300
    "JLFGKMFGKM" "GGLAGILBGI" "LDGILEGILF" "GKMFGKMGGL" "AGILBGILDG" // 3350
    "ILEGILEGJM" "FGKMGGLAGI" "LAGILDGILE" "GILEGJMFGK" "MGGLAGHLAG" // 3400
    "ILDGILEGIL" "EGJLFGKMFG" "KMGHLAGILB" "GILEGILEGJ" "LFGKMFGKMG" // 3450
    "GLAGILBGIL" "DGILEGILFG" "KMFGKMGGLA" "GILBGILDGI" "LEGILEGJMF" // 3500
    "GKMGGLAGIL" "AGILDGILEG" "ILEGJMFGKM" "GGLAGHLAGI" "LDGILEGILE" // 3550
    "GJLFGKMFGK" "MGHLAGILBG" "ILEGILEGJL" "FGKMFGKMGG" "LAGILBGILD" // 3600
    "GILEGJLFGK" "MFGKMGGLAG" "ILBGILDGIL" "EGILFGKMFG" "KMGGLAGILA" // 3650
    "GILDGILEGI" "LEGJMFGKMG" "GLAGHLAGIL" "DGILEGILEG" "JLFGKMFGKM" // 3700
    "GHLAGILBGI" "LEGILEGJLF" "GKMFGKMGGL" "AGILBGILDG" "ILEGJLFGKM" // 3750
    "FGKMGGLAGI" "LBGILDGILE" "GILFGKMFGK" "MGGLAGILAG" "ILDGILEGIL" // 3800
    "EGJMFGKMGG" "LAGHLAGILD" "GILEGILEGJ" "MFGKMFGLAG" "HLAGILCGIL" // 3850
    "EGILEGJLFG" "KMFGKMGHLA" "GILBGILDGI" "LEGJLFGKMF" "GKMGGLAGIL" // 3900
    "BGILDGILEG" "ILFGKMFGKM" "GGLAGILAGI" "LDGILEGILE" "GJMFGKMGGL" // 3950
    "AGILAGILDG" "ILEGILEGJM" "FGKMFGLAGH" "LAGILDGILE" "GILEGJLFGK" // 4000
    "MFGKMGHLAG" "ILBGILDGIL" "EGJLFGKMFG" "KMGGLAGILB" "GILDGILEGI" // 4050
    "LFGKMFGKMG" "GLAGILAGIL" "DGILEGILEG" "JMFGKMGGLA" "GILAGILDGI" // 4100
    "LEGILEGJMF" "GKMGGLAGHL" "AGILDGILEG" "ILEGJLFGKM" "FGKMGHLAGI" // 4150
    "LBGILDGILE" "GJLFGKMFGK" "MGGLAGILBG" "ILDGILEGIL" "FGKMFGKMGG" // 4200
    "LAGILBGILD" "GILEGILEGJ" "MFGKMGGLAG" "ILAGILDGIL" "EGILEGJMFG" // 4250
    "KMGGLAGHLA" "GILDGILEGI" "LEGJLFGKMF" "GKMGHLAGIL" "BGILDGILEG" // 4300
    "JLFGKMFGKM" "GGLAGILBGI" "LDGILEGILF" "GKMFGKMGGL" "AGILBGILDG" // 4350
    "ILEGILEGJM" "FGKMGGLAGI" "LAGILDGILE" "GILEGJMFGK" "MGGLAGHLAG" // 4400
    "ILDGILEGIL" "EGJLFGKMFG" "KMGHLAGILB" "GILEGILEGJ" "LFGKMFGKMG" // 4450
    "GLAGILBGIL" "DGILEGILFG" "KMFGKMGGLA" "GILBGILDGI" "LEGILEGJMF" // 4500
    "GKMGGLAGIL" "AGILDGILEG" "ILEGJMFGKM" "GGLAGHLAGI" "LDGILEGILE" // 4550
    "GJLFGKMFGK" "MGHLAGILBG" "ILEGILEGJL" "FGKMFGKMGG" "LAGILBGILD" // 4600
    "GILEGJLFGK" "MFGKMGGLAG" "ILBGILDGIL" "EGILFGKMFG" "KMGGLAGILA" // 4650
    "GILDGILEGI" "LEGJMFGKMG" "GLAGHLAGIL" "DGILEGILEG" "JLFGKMFGKM" // 4700
    "GHLAGILBGI" "LEGILEGJLF" "GKMFGKMGHL" "AGILBGILDG" "ILEGJLFGKM" // 4750
    "FGKMGGLAGI" "LBGILDGILE" "GILFGKMFGK" "MGGLAGILAG" "ILDGILEGIL" // 4800
    "EGJMFGKMGG" "LAGILAGILD" "GILEGILEGJ" "MFGKMFGKMG" "HLAGILCGIL" // 4850
    "EGILEGJLFG" "KMFGKMGHLA" "GILBGILDGI" "LEGJLFGKMF" "GKMGGLAGIL" // 4900
    "BGILDGILEG" "ILFGKMFGKM" "GGLAGILAGI" "LDGILEGILE" "GJMFGKMGGL" // 4950
    "A"; // 5000
// clang-format on

constexpr bool OnlyKnownPatterns() {
    // Each letter must lie in 'A'..'M', because Build() indexes Patterns by letter - 'A'; any
    // other character would read outside the thirteen rows.
    for (int i = 0; i < YearCount; ++i)
        if (YearPatterns[i] < 'A' || YearPatterns[i] > 'M')
            return false;
    return true;
}
// sizeof counts the string's terminating null, hence the - 1. The 70 lines of fifty letters plus
// the closing "A" must make exactly 3501 letters, one for each year from 1500 to 5000.
static_assert(sizeof(YearPatterns) - 1 == YearCount, "one letter per year");
static_assert(OnlyKnownPatterns(), "letters A to M only");

// Sums each row's twelve lengths; a row with any other total stops compilation at the
// static_assert below.
constexpr bool PatternsAreYears() {
    for (const auto& row : Patterns) {
        int days = 0;
        for (const quint8 length : row)
            days += length;
        if (days != 365 && days != 366)
            return false;
    }
    return true;
}
static_assert(PatternsAreYears(), "every pattern is a year of 365 or 366 days");

// On the heap: the table is some 200 KB, too much for a stack frame.
std::unique_ptr<const MonthTable> Build() {
    // make_unique value-initialises both arrays, and the loops below then overwrite every entry.
    auto table = std::make_unique<MonthTable>();
    // Each year gets a copy of its letter's row; year index 0 is 1500, so year 2068 reads
    // YearPatterns[568].
    for (size_t year = 0; year < YearCount; ++year)
        table->monthDays[year] = Patterns[static_cast<size_t>(YearPatterns[year] - 'A')];
    // qint32 is enough: 3501 years of at most 366 days is 1,281,366 days.
    qint32 days = 0;
    for (size_t k = 0; k < MonthCount; ++k) {
        // The count is stored before month k is added, so daysBefore[0] is 0 and month k holds
        // days daysBefore[k] + 1 through daysBefore[k + 1].
        table->daysBefore[k] = days;
        // k / 12 is the year index and k % 12 the month index: k = 25 is month 2 of the table's
        // third year, 1502.
        days += table->monthDays[k / 12][k % 12];
    }
    // The closing entry is the table's total, DayCount(). DateOfDay's upward search stops on it,
    // and AdToBs and AddDays check against it.
    table->daysBefore[MonthCount] = days;
    // QDate counts in the proleptic Gregorian calendar, so this gives the Julian day that AdToBs
    // and BsToAd offset day numbers from.
    table->firstJulianDay = QDate(1443, 4, 5).toJulianDay();
    return table;
}

} // namespace

const MonthTable& Table() {
    // C++ runs Build() once for this static, even when several threads make the first call. The
    // unique_ptr keeps the block on the heap until the program exits.
    static const std::unique_ptr<const MonthTable> table = Build();
    return *table;
}

} // namespace cdnDate::detail

namespace cdnDate::detail {

// Expects 1..DayCount(); AdToBs and AddDays check that range before calling.
Ymd DateOfDay(qint64 dayNumber) {
    const MonthTable& table = Table();
    // The calendar keeps close to its mean month length, so a guess from it lands on the right
    // month or the one beside it; the loops settle that with a comparison or two.
    auto k = static_cast<size_t>((dayNumber - 1) * MonthCount / DayCount());
    // The guess lies in 0..MonthCount - 1, since (dayNumber - 1) / DayCount() is below 1. Stepping
    // down stops at k = 0 at the latest, because daysBefore[0] is 0 and dayNumber is at least 1.
    while (table.daysBefore[k] >= dayNumber)
        --k;
    // Stepping up stops by k = MonthCount - 1, because daysBefore[MonthCount] equals DayCount(),
    // which is at least dayNumber.
    while (table.daysBefore[k + 1] < dayNumber)
        ++k;
    const int index = static_cast<int>(k);
    // For example, dayNumber 1 guesses k = 0, neither loop moves, and the result is 1500, month 1,
    // day 1 - 0 = 1.
    return {FirstYear + index / 12, index % 12 + 1,
            static_cast<int>(dayNumber - table.daysBefore[k])};
}

} // namespace cdnDate::detail
