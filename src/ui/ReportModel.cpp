/*
 * Keeps report rows in a flat table model. Each row holds its cells and a tick, the captions
 * decide the column count, and font and foreground marks live in a hash keyed by row, column and
 * role. reset and append wrap their changes in the model's reset and insert notifications, so
 * attached views stay in step. setData accepts only ticks in column 0 and marks.
 */
#include "ui/ReportModel.h"

void ReportModel::reset(const QStringList& captions, const QList<int>& rightAligned) {
    beginResetModel();
    captions_ = captions;
    rightAligned_ = rightAligned;
    rows_.clear();
    // Marks are keyed by row number, so they are cleared with the rows; otherwise they would land
    // on the new rows.
    marks_.clear();
    endResetModel();
}

void ReportModel::append(const QList<QStringList>& rows) {
    if (rows.isEmpty())
        return;
    const int first = rowCount();
    // The inserted range runs from the old row count up to the new count minus one: 10 rows plus 3
    // gives rows 10 to 12.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.reserve(rows_.size() + static_cast<std::size_t>(rows.size()));
    for (const QStringList& cells : rows)
        rows_.push_back({cells, false});
    endInsertRows();
}

void ReportModel::setAllChecked(bool checked) {
    for (Row& row : rows_)
        row.checked = checked;
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

int ReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

// The row sits above bit 24, the column in bits 8 to 23 and the role in the low byte (1 font, 2
// foreground). Row 3, column 2, font gives (3 << 24) | (2 << 8) | 1 = 50332161, and keys stay
// distinct while the column is below 65536.
quint64 ReportModel::Key(const QModelIndex& index, int role) {
    return (static_cast<quint64>(index.row()) << 24) | (static_cast<quint64>(index.column()) << 8) |
           static_cast<quint64>(role == Qt::FontRole ? 1 : 2);
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A row with fewer cells than columns shows an empty string in the missing ones.
        return row.cells.value(index.column());
    case Qt::CheckStateRole:
        if (index.column() == 0)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (rightAligned_.contains(index.column()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::FontRole:
    case Qt::ForegroundRole:
        // An unmarked cell gives an invalid variant, so the view uses its default font and colour.
        return marks_.value(Key(index, role));
    default:
        return {};
    }
}

bool ReportModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    if (role == Qt::CheckStateRole && index.column() == 0) {
        // Any value other than Checked unticks the row.
        rows_[static_cast<std::size_t>(index.row())].checked =
            value.toInt() == static_cast<int>(Qt::Checked);
    } else if (role == Qt::FontRole || role == Qt::ForegroundRole) {
        // An invalid value removes the mark; with no mark to remove, it returns true without
        // notifying the view.
        if (value.isValid())
            marks_.insert(Key(index, role), value);
        else if (marks_.remove(Key(index, role)) == 0)
            return true; // nothing was marked: nothing to repaint
    } else {
        // Every other role, and ticks outside column 0, are refused.
        return false;
    }
    emit dataChanged(index, index, {role});
    return true;
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return captions_.at(section);
    if (role == Qt::TextAlignmentRole && rightAligned_.contains(section))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are never editable; only column 0 can be ticked, and that goes through setData.
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}
