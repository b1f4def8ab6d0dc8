/*
 * Sets up and reads report-style lists. SetUpReportList makes a tree view flat, read-only and
 * single-row-selected, with OneLineDelegate keeping every row one line high. The QTreeWidget
 * helpers clear and refill a widget-based list. MakeReportView builds a view over a ReportModel of
 * its own, and the reading helpers go through whatever model a view has, so they work for either
 * kind of list.
 */
#include "ui/ReportList.h"

#include "ui/Controls.h"
#include "ui/ReportModel.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// Draws and measures a cell as one line: a message's line breaks would otherwise make its row, and
// with uniform heights every row, as tall as its text.
class OneLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The base has made each line feed a line separator already.
        QString& text = option->text;
        // A CR LF has become CR followed by a line separator; collapsing that pair first makes it
        // one blank instead of two.
        text.replace(QStringLiteral("\r\u2028"), QStringLiteral(" "));
        for (const QChar lineBreak : {QChar(QChar::LineSeparator), QChar(u'\r'), QChar(u'\n')})
            text.replace(lineBreak, u' ');
    }
};

} // namespace

void SetUpReportList(QTreeView* list) {
    // The delegate is parented to the list, so it is deleted with it.
    list->setItemDelegate(new OneLineDelegate(list));
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Uniform heights hold only because the delegate keeps every cell to one line.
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
    // Setting the column count to zero drops the old columns, so a shorter caption list leaves no
    // stale columns behind.
    list->setColumnCount(0);
    list->setHeaderLabels(captions);
}

void AddReportRows(QTreeWidget* list, const QList<QStringList>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const QStringList& row : rows)
        items.append(new QTreeWidgetItem(row));
    // One call for all items; the tree widget takes ownership of them.
    list->addTopLevelItems(items);
}

QTreeView* MakeReportView(const char* name, QWidget* parent) {
    auto* list = Named<QTreeView>(name, parent);
    list->setModel(new ReportModel(list));
    SetUpReportList(list);
    return list;
}

ReportModel* ReportModelOf(const QTreeView* list) {
    // Null when the view's model is not a ReportModel, as with a QTreeWidget.
    return qobject_cast<ReportModel*>(list->model());
}

int ReportRowCount(const QTreeView* list) {
    return list->model()->rowCount();
}

int ReportColumnCount(const QTreeView* list) {
    return list->model()->columnCount();
}

QString ReportCell(const QTreeView* list, int row, int column) {
    // An index out of range is invalid and gives an empty string.
    return list->model()->index(row, column).data().toString();
}

QStringList ReportCaptions(const QTreeView* list) {
    QStringList captions;
    const QAbstractItemModel* model = list->model();
    for (int column = 0; column < model->columnCount(); ++column)
        captions.append(model->headerData(column, Qt::Horizontal).toString());
    return captions;
}

QList<QStringList> ReportRows(const QTreeView* list) {
    QList<QStringList> rows;
    const int count = ReportRowCount(list);
    const int columns = ReportColumnCount(list);
    rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        QStringList cells;
        cells.reserve(columns);
        for (int column = 0; column < columns; ++column)
            cells.append(ReportCell(list, row, column));
        rows.append(cells);
    }
    return rows;
}

bool ReportRowChecked(const QTreeView* list, int row) {
    // A cell without a check state converts to 0, so it reads as unticked.
    return list->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}
