#pragma once

#include <QStringList>

class QTreeView;
class QTreeWidget;
class QWidget;
class ReportModel;

// A report-style list: a flat QTreeWidget (or a QTreeView over a flat model) whose column 0 is the
// row's own text, with the check box where a list has one, and columns 1.. its further cells.

// Whole rows selected, no tree decoration, rows one line high whatever a cell holds (a text's line
// breaks show as blanks), all of one height (quick with many rows).
void SetUpReportList(QTreeView* list);

// Removes every row and column, then sets the columns with these captions.
void ResetReportList(QTreeWidget* list, const QStringList& captions);

// Adds rows of texts at once, without a relayout per row.
void AddReportRows(QTreeWidget* list, const QList<QStringList>& rows);

// A report list over a ReportModel of its own, set up as above.
QTreeView* MakeReportView(const char* name, QWidget* parent);
ReportModel* ReportModelOf(const QTreeView* list);

int ReportRowCount(const QTreeView* list);
int ReportColumnCount(const QTreeView* list);
QString ReportCell(const QTreeView* list, int row, int column);
QStringList ReportCaptions(const QTreeView* list);
// Every row: its own text, then its cells.
QList<QStringList> ReportRows(const QTreeView* list);
bool ReportRowChecked(const QTreeView* list, int row);
