#include "ui/ReportList.h"

#include <QHeaderView>
#include <QTreeWidget>

void SetUpReportList(QTreeWidget* list) {
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTextElideMode(Qt::ElideRight);
    list->header()->setSectionsMovable(false);
}

void ResetReportList(QTreeWidget* list, const QStringList& captions) {
    list->clear();
    list->setColumnCount(0);
    list->setHeaderLabels(captions);
}

void AddReportRows(QTreeWidget* list, const QList<QStringList>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows)
        items.append(new QTreeWidgetItem(row));
    list->addTopLevelItems(items);
}

int ReportRowCount(const QTreeView* list) {
    return list->model()->rowCount();
}

int ReportColumnCount(const QTreeView* list) {
    return list->model()->columnCount();
}

QString ReportCell(const QTreeView* list, int row, int column) {
    return list->model()->index(row, column).data().toString();
}

QStringList ReportCaptions(const QTreeView* list) {
    QStringList captions;
    const QAbstractItemModel* model = list->model();
    for (int column = 0; column < model->columnCount(); ++column)
        captions.append(model->headerData(column, Qt::Horizontal).toString());
    return captions;
}

bool ReportRowChecked(const QTreeView* list, int row) {
    return list->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}
