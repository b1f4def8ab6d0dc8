/*
 * Tries a fixed list of executable names on the PATH in order and takes the first one found,
 * adding its start argument where it has one. OpenSpreadsheetForPaste first tells the operator to
 * paste, then starts that program detached.
 */
#include "ui/Spreadsheet.h"

#include "base/AppError.h"
#include "ui/Dialogs.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

struct Candidate {
    const char* name;
    const char* argument; // nullptr: none
};

const Candidate Candidates[] = {
    {"localc", nullptr},
    {"libreoffice", "--calc"},
    {"soffice", "--calc"},
};

// The error number shown when the spreadsheet program cannot be started.
constexpr int CannotStartProgram = 429;

} // namespace

SpreadsheetProgram FindSpreadsheetProgram() {
    for (const Candidate& candidate : Candidates) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(candidate.name));
        if (path.isEmpty())
            continue;
        SpreadsheetProgram found{path, {}};
        if (candidate.argument)
            found.arguments.append(QString::fromLatin1(candidate.argument));
        return found;
    }
    // Nothing found gives an empty program, which OpenSpreadsheetForPaste takes as nothing to
    // start, after its message.
    return {};
}

void OpenSpreadsheetForPaste(QWidget* parent) {
    const SpreadsheetProgram spreadsheet = FindSpreadsheetProgram();
    Dialogs::current().info(parent, QStringLiteral("Press [CTRL+V] key to paste the data."));
    if (spreadsheet.program.isEmpty())
        return;
    // Only a found program that fails to start raises, and the error carries the program's path.
    if (!QProcess::startDetached(spreadsheet.program, spreadsheet.arguments))
        throw AppError(CannotStartProgram, QStringLiteral("Cannot start the spreadsheet program ") +
                                               spreadsheet.program);
}
