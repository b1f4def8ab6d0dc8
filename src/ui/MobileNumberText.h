#pragma once

#include <QString>
#include <QStringView>

// The Mobile No box of the messaging window: digits, Backspace and "," (typed as "," or "-") only,
// never a "," at the start or next to another. caret is the selection start before the key.
int MobileNoKeyFilter(int key, QStringView text, qsizetype caret);

// Cleans a Mobile No text to runs of digits joined by single commas: blanks go, every other
// non-digit ends a run. A last run that reads as zero backwards loses its last character (so a
// trailing "," goes).
QString detectError(QStringView text);
