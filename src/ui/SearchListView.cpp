/*
 * Finds text in a tree view's model and marks each hit by setting the FontRole and ForegroundRole
 * data of its cell, which ClearListMarks resets to an empty QVariant. SearchListView clears the
 * old marks and then walks the rows in order. It tests the first column with startsWith and the
 * other columns with contains, and stops at the first hit where the operator declines to go on.
 */
#include "ui/SearchListView.h"

#include "ui/Dialogs.h"
#include "ui/ReportList.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTreeView>

namespace {

const QString FindNext = QStringLiteral("Record found. Find next ?");

void Mark(QTreeView* list, const QModelIndex& cell, const QColor& highlight) {
    QFont bold = list->font();
    bold.setBold(true);
    QAbstractItemModel* model = list->model();
    model->setData(cell, bold, Qt::FontRole);
    model->setData(cell, QBrush(highlight), Qt::ForegroundRole);
}

// Shows the found cell and asks whether to go on.
bool Found(QTreeView* list, const QModelIndex& cell, const QColor& highlight) {
    list->scrollTo(cell);
    // Column 0 of the row becomes current, while the mark goes on the matched cell itself.
    list->setCurrentIndex(cell.siblingAtColumn(0));
    Mark(list, cell, highlight);
    return Dialogs::current().ask(list->window(), FindNext, Dialogs::Icon::Information, true);
}

} // namespace

void ClearListMarks(QTreeView* list) {
    QAbstractItemModel* model = list->model();
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const QModelIndex cell = model->index(row, column);
            // Only marked cells are touched: a long list stays quick to clear.
            if (cell.data(Qt::FontRole).isValid())
                model->setData(cell, QVariant(), Qt::FontRole);
            if (cell.data(Qt::ForegroundRole).isValid())
                model->setData(cell, QVariant(), Qt::ForegroundRole);
        }
}

void SearchListView(QTreeView* list, const QString& text, const QColor& highlight) {
    ClearListMarks(list);
    if (text.isEmpty())
        return;
    const QString wanted = text.toUpper();
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // Example: searching for "ab", a row whose first cell is "Abel" stops once, and a later
        // cell "CRAB" in the same row stops again.
        if (ReportCell(list, row, 0).toUpper().startsWith(wanted) &&
            !Found(list, model->index(row, 0), highlight))
            return;
        for (int column = 1; column < model->columnCount(); ++column)
            if (ReportCell(list, row, column).toUpper().contains(wanted) &&
                !Found(list, model->index(row, column), highlight))
                return;
    }
}

QColor SearchRed() {
    return QColor(255, 0, 0);
}

QColor SearchOrange() {
    return QColor(255, 128, 0);
}
