#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <vector>

// The rows of a report list with a check box on each: column 0 is the row's own text with the
// check box, the further columns its cells. Holds tens of thousands of rows cheaply: a row is its
// texts and its tick, and only the cells a search marked carry a font or colour.
class ReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Removes every row and sets the columns; the columns named in rightAligned (by index) keep
    // their texts to the right.
    void reset(const QStringList& captions, const QList<int>& rightAligned = {});
    // Adds rows at the end, unticked.
    void append(const QList<QStringList>& rows);
    // Ticks or clears every row.
    void setAllChecked(bool checked);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        QStringList cells;
        bool checked = false;
    };
    static quint64 Key(const QModelIndex& index, int role);

    QStringList captions_;
    QList<int> rightAligned_;
    std::vector<Row> rows_;
    QHash<quint64, QVariant> marks_; // font and colour of marked cells
};
