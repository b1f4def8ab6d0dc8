#pragma once

#include "ui/ReportList.h"

#include <QAbstractItemModel>
#include <QListWidget>
#include <QStringList>
#include <QTest>
#include <QTreeView>

// Ticks a row of a report list as an operator does: a click on the row, then the space bar.
inline void TickRow(QTreeView* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QRect cell = list->visualRect(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(cell.right() - 4, cell.center().y()));
    QTest::keyClick(list, Qt::Key_Space);
}

// Ticks or clears an item of a list with check boxes the same way.
inline void TickItem(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(item).center() + QPoint(20, 0));
    QTest::keyClick(list, Qt::Key_Space);
}

// Clicks a check box on its box: a click beside its caption does nothing.
inline void ClickBox(QWidget* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Each row of a report list as its cells joined by "|".
inline QStringList ListTexts(const QTreeView* list) {
    QStringList rows;
    for (const QStringList& row : ReportRows(list))
        rows.append(row.join(u'|'));
    return rows;
}

inline QStringList ItemTexts(const QListWidget* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->item(i)->text());
    return items;
}
