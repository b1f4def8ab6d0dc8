#pragma once

#include <QSqlField>
#include <QSqlRecord>
#include <QVariant>
#include <utility>
#include <vector>

// An Amortization row in memory, for the computations that read one.
inline QSqlRecord AmortizationRecord(const std::vector<std::pair<const char*, QVariant>>& values) {
    QSqlRecord record;
    for (const auto& [name, value] : values) {
        QSqlField field(QString::fromLatin1(name), value.metaType());
        field.setValue(value);
        record.append(field);
    }
    return record;
}

// A monthly equal-principal loan of 20,000 at 14 percent, as its row reads, before changes.
inline std::vector<std::pair<const char*, QVariant>> SampleTerms() {
    return {{"Accode", 611},
            {"LoanType", QStringLiteral("Monthly")},
            {"Period", 3},
            {"Loan", 20000.0},
            {"Interest", 14.0},
            {"Calc", QStringLiteral("Diminishing")},
            {"Swith", QVariant()},
            {"NOP", 12},
            {"Tfrom", QStringLiteral("2067/11/01")},
            {"Tdate", QStringLiteral("2067/10/01")},
            {"Fixedby", QStringLiteral("Kista")},
            {"Payment", 7000.0}};
}

// SampleTerms with some columns replaced.
inline QSqlRecord TermsWith(const std::vector<std::pair<const char*, QVariant>>& changes) {
    auto values = SampleTerms();
    for (const auto& [name, value] : changes)
        for (auto& entry : values)
            if (qstrcmp(entry.first, name) == 0)
                entry.second = value;
    return AmortizationRecord(values);
}
