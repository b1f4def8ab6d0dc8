/*
 * Filters the keys typed into the Mobile No box and cleans its text into runs of digits joined by
 * single commas.
 */
#include "ui/MobileNumberText.h"

#include "base/Numbers.h"
#include "ui/KeyPress.h"

#include <algorithm>

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A comma is refused at the very start and right before or after an existing comma: in "98," with
// the caret at 3, a comma is discarded.
bool CommaRefused(QStringView text, qsizetype caret) {
    if (caret <= 0)
        return true;
    if (text.at(caret - 1) == u',')
        return true;
    return caret < text.size() && text.at(caret) == u',';
}

// The last run of a cleaned text, its digits in reverse order.
QString LastRunBackwards(const QString& cleaned) {
    QString run = cleaned.mid(cleaned.lastIndexOf(u',') + 1);
    std::reverse(run.begin(), run.end());
    return run;
}

} // namespace

int MobileNoKeyFilter(int key, QStringView text, qsizetype caret) {
    if (key == KeyCode::Backspace || (key >= '0' && key <= '9'))
        return key;
    // A minus is treated as a comma and then passes the same comma check.
    if (key == KeyCode::Minus)
        key = KeyCode::Comma;
    if (key == KeyCode::Comma && !CommaRefused(text, caret))
        return key;
    return KeyCode::Discard;
}

QString detectError(QStringView text) {
    const QString bare = WithoutBlanks(text);
    QString cleaned;
    QString run;
    for (const QChar c : bare) {
        if (IsDigit(c)) {
            run += c;
        } else if (!run.isEmpty()) {
            cleaned += run + u',';
            run.clear();
        }
    }
    cleaned += run;
    if (cleaned.isEmpty())
        return cleaned;
    if (NumericValue(LastRunBackwards(cleaned)) == 0.0)
        cleaned.chop(1);
    return cleaned;
}
