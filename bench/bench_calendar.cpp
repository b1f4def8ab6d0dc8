// Calendar conversions for present-day dates: the day-count lookups against the month-by-month
// walk.
#include "../tests/calendar/MonthWalk.h"
#include "calendar/cdnDate.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

// Three years of dates from 2024, eleven days apart, so calls do not repeat one value.
const std::vector<QDate>& GregorianDates() {
    static const std::vector<QDate> dates = [] {
        std::vector<QDate> out;
        for (int i = 0; i < 100; ++i)
            out.push_back(QDate(2024, 1, 1).addDays(11 * i));
        return out;
    }();
    return dates;
}

const std::vector<QString>& BsDates() {
    static const std::vector<QString> dates = [] {
        std::vector<QString> out;
        for (const QDate& date : GregorianDates())
            out.push_back(cdnDate::AdToBs(date));
        return out;
    }();
    return dates;
}

// A loan's as-of date and its disbursement some one to five years earlier.
struct Span {
    QString from;
    QString to;
};

const std::vector<Span>& LoanSpans() {
    static const std::vector<Span> spans = [] {
        std::vector<Span> out;
        int i = 0;
        for (const QString& asOf : BsDates())
            out.push_back({cdnDate::AddDays(asOf, -(365 + 17 * i++)), asOf});
        return out;
    }();
    return spans;
}

template <typename Input, typename Call>
void Run(benchmark::State& state, const std::vector<Input>& inputs, Call call) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(inputs[i]));
        i = (i + 1) % inputs.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void AdToBsLookup(benchmark::State& state) {
    Run(state, GregorianDates(), [](const QDate& d) { return cdnDate::AdToBs(d); });
}
void AdToBsWalk(benchmark::State& state) {
    Run(state, GregorianDates(), [](const QDate& d) { return monthwalk::AdToBs(d); });
}
void BsToAdLookup(benchmark::State& state) {
    Run(state, BsDates(), [](const QString& d) { return cdnDate::BsToAd(d); });
}
void BsToAdWalk(benchmark::State& state) {
    Run(state, BsDates(), [](const QString& d) { return monthwalk::BsToAd(d); });
}
void DaysBetweenLookup(benchmark::State& state) {
    Run(state, LoanSpans(), [](const Span& s) { return cdnDate::DaysBetween(s.from, s.to); });
}
void DaysBetweenWalk(benchmark::State& state) {
    Run(state, LoanSpans(), [](const Span& s) { return monthwalk::DaysBetween(s.from, s.to); });
}
// The walk's cost grows with the distance; from the table's first day it is the conversion's.
void DaysBetweenFromFirstDayLookup(benchmark::State& state) {
    Run(state, BsDates(), [](const QString& d) { return cdnDate::DaysBetween(u"1500/01/01", d); });
}
void DaysBetweenFromFirstDayWalk(benchmark::State& state) {
    Run(state, BsDates(),
        [](const QString& d) { return monthwalk::DaysBetween(u"1500/01/01", d); });
}

} // namespace

BENCHMARK(AdToBsLookup);
BENCHMARK(AdToBsWalk);
BENCHMARK(BsToAdLookup);
BENCHMARK(BsToAdWalk);
BENCHMARK(DaysBetweenLookup);
BENCHMARK(DaysBetweenWalk);
BENCHMARK(DaysBetweenFromFirstDayLookup);
BENCHMARK(DaysBetweenFromFirstDayWalk);

BENCHMARK_MAIN();
