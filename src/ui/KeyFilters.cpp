/*
 * Pure functions decide what becomes of a key code. The install functions attach them to a box
 * through OnKeyPress, so the code they return takes the place of the pressed key.
 */
#include "ui/KeyFilters.h"

#include "ui/KeyPress.h"

#include <QLineEdit>

namespace {

bool IsDigit(int key) {
    return key >= '0' && key <= '9';
}

} // namespace

int NumericKeyFilter(int key, QStringView text, bool allowDecimalPoint) {
    if (IsDigit(key) || key == KeyCode::Backspace)
        return key;
    // The "." check looks at the text before the key: text "12" lets "." through, "12.5" discards
    // it.
    if (allowDecimalPoint && key == KeyCode::FullStop && !text.contains(u'.'))
        return key;
    return KeyCode::Discard;
}

int QuoteKeyFilter(int key) {
    switch (key) {
    case KeyCode::Apostrophe:
    case KeyCode::DoubleQuote:
    case KeyCode::OpenBracket:
        return KeyCode::Discard;
    default:
        return key;
    }
}

void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint) {
    OnKeyPress(box, [box, allowDecimalPoint](int& key) {
        // box->text() is read again on every press, so the single "." check always sees the
        // current contents.
        key = NumericKeyFilter(key, box->text(), allowDecimalPoint);
    });
}

void InstallQuoteKeyFilter(QWidget* box) {
    OnKeyPress(box, [](int& key) { key = QuoteKeyFilter(key); });
}
