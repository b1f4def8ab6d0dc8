/*
 * Attaches an event filter to a widget that runs a callback when the widget gains or loses focus.
 * Focus changes caused by window activation or popups are ignored. The hook is a child of the box,
 * so Qt deletes it together with the box.
 */
#include "ui/FocusHooks.h"

#include <QFocusEvent>
#include <QWidget>

namespace {

class FocusHook : public QObject {
public:
    FocusHook(QWidget* box, QEvent::Type type, std::function<void()> fn)
        : QObject(box), box_(box), type_(type), fn_(std::move(fn)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == type_ && Counts(*static_cast<QFocusEvent*>(event)))
            fn_();
        // Always false, so the box still gets and handles the focus event itself.
        return false;
    }

private:
    // Window activation and popup reasons are the ones excluded; every other reason, such as Tab
    // or a mouse click, counts.
    static bool Counts(const QFocusEvent& event) {
        return event.reason() != Qt::ActiveWindowFocusReason &&
               event.reason() != Qt::PopupFocusReason;
    }

    QWidget* box_;
    QEvent::Type type_;
    std::function<void()> fn_;
};

} // namespace

void OnGotFocus(QWidget* box, std::function<void()> fn) {
    new FocusHook(box, QEvent::FocusIn, std::move(fn));
}

void OnLostFocus(QWidget* box, std::function<void()> fn) {
    new FocusHook(box, QEvent::FocusOut, std::move(fn));
}
