/*
 * Gathers mobile numbers from the ticked rows of a report list, keeps only those IsValidMobile
 * accepts, and joins them with commas. For example, "9812345678", "12" and "9800000000" give
 * "9812345678,9800000000".
 */
#include "ui/CheckedMobiles.h"

#include "base/Numbers.h"
#include "ui/ReportList.h"

QString JoinValidMobiles(const QStringList& numbers) {
    QStringList valid;
    for (const QString& number : numbers)
        if (IsValidMobile(number))
            valid.append(number);
    return valid.join(u',');
}

QString CollectCheckedMobiles(const QTreeView* list, int cell) {
    QStringList ticked;
    for (int row = 0; row < ReportRowCount(list); ++row)
        if (ReportRowChecked(list, row))
            ticked.append(ReportCell(list, row, cell));
    return JoinValidMobiles(ticked);
}
