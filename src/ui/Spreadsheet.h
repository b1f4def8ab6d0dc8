#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The desktop's spreadsheet program, found on the PATH: LibreOffice Calc as "localc", or as
// "libreoffice --calc" / "soffice --calc". An empty program when none is installed.
struct SpreadsheetProgram {
    QString program;
    QStringList arguments;
};
SpreadsheetProgram FindSpreadsheetProgram();

// Shows "Press [CTRL+V] key to paste the data.", then starts the spreadsheet program, detached,
// where one is installed. Raises when an installed program fails to start.
void OpenSpreadsheetForPaste(QWidget* parent);
