/*
 * Builds the RD reply. ReadFigures reads the student's examination row, loads the class's subject
 * names, pairs each with its F or G column, and pulls the total, division and percent.
 * FunctResultDetails frames these and cuts the text into 150-character pieces. A student with no
 * row keeps the defaults: the marks and division are empty, and the total and percent read 0.
 */
#include "autoreply/ResultDetails.h"

#include "autoreply/ExaminationRow.h"
#include "autoreply/ReplyText.h"
#include "autoreply/Subjects.h"
#include "base/Numbers.h"
#include "base/Pieces.h"
#include "base/Sql.h"

namespace {

// Defaults stand when no examination row exists.
struct ResultFigures {
    QString marks;
    QString total = QStringLiteral("0");
    QString division;
    QString percent = QStringLiteral("0");
};

QString Mark(const QSqlRecord& row, QChar column, qsizetype index) {
    // Columns are one-based: subject index 0 reads F1 or G1.
    return StoredText(Column(row, column + QString::number(index + 1)));
}

// Ungraded subjects from F1 on, separated by ", "; each graded one from G1 on adds ", " first,
// so a class with graded subjects only starts with ", ".
QString MarksText(const QSqlRecord& row, const SubjectLists& subjects) {
    QStringList items;
    for (qsizetype i = 0; i < subjects.ungraded.size(); ++i)
        items.append(subjects.ungraded[i] + QStringLiteral(": ") + Mark(row, u'F', i));
    QString text = items.join(QStringLiteral(", "));
    // Each graded item is prefixed with ", " even when no ungraded text comes before it.
    for (qsizetype j = 0; j < subjects.graded.size(); ++j)
        text +=
            QStringLiteral(", ") + subjects.graded[j] + QStringLiteral(": ") + Mark(row, u'G', j);
    return text;
}

ResultFigures ReadFigures(const AccountingSession& books, double studentId, qint32 exam) {
    ResultFigures figures;
    const std::optional<QSqlRecord> found = ReadExaminationRow(books, studentId, exam);
    if (!found)
        return figures;
    const QSqlRecord& row = *found;
    const SubjectLists subjects =
        LoadSubjects(books, RequireText(Column(row, QStringLiteral("Class"))));
    figures.marks = MarksText(row, subjects);
    // The total is in column F24, printed in its shortest form, such as 78 or 67.5.
    figures.total = ShortestDecimal(StoredNumber(Column(row, QStringLiteral("F24"))));
    figures.division = RequireText(Column(row, QStringLiteral("Division")));
    const QString percent = Money(StoredNumber(Column(row, QStringLiteral("Percent"))));
    // The percent goes through Money's two places and is then shortened, so a stored 80 prints as
    // 80 rather than 80.00.
    figures.percent = ShortestDecimal(percent.toDouble());
    return figures;
}

} // namespace

QString FunctResultDetails(const AccountingSession& books, double studentId, qint32 exam) {
    const ResultFigures figures = ReadFigures(books, studentId, exam);
    const QString answer = QStringLiteral("SID=") + ShortestDecimal(studentId) + Crlf +
                           figures.marks + QStringLiteral(", Total: ") + figures.total +
                           QStringLiteral(", Div: ") + figures.division +
                           QStringLiteral(", Percent: ") + figures.percent + u'%';
    return CutIntoPieces(answer, ResultDetailsPieceSize);
}
