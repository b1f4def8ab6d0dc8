#include "ui/SelectTextOnFocus.h"

#include "ui/FocusHooks.h"

#include <QLineEdit>
#include <QTimer>

void SelectTextOnFocus(QLineEdit* box) {
    box->setSelection(0, static_cast<int>(box->text().size()));
}

void SelectTextWhenFocused(QLineEdit* box) {
    // Deferred: the click that gives the focus places the caret after the focus event.
    OnGotFocus(box, [box] { QTimer::singleShot(0, box, [box] { SelectTextOnFocus(box); }); });
}
