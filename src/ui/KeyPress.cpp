/*
 * Two event-filter hooks sit on a widget. KeyPressHook turns each key press into a character code
 * with KeyPressCode and lets the handler change it. The event then passes on unchanged, is
 * swallowed, or is replaced by inserting the new character. KeyDownHook only reports Qt key codes
 * and never blocks the event. Both hooks are children of the box and are deleted with it.
 */
#include "ui/KeyPress.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

class KeyPressHook : public QObject {
public:
    KeyPressHook(QWidget* box, KeyPressHandler handler)
        : QObject(box), box_(box), handler_(std::move(handler)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress)
            return false;
        const int code = KeyPressCode(*static_cast<QKeyEvent*>(event));
        // Keys that type nothing (code 0) skip the handler and reach the box as usual.
        if (code == KeyCode::Discard)
            return false;
        int key = code;
        handler_(key);
        // An unchanged code lets the original event through, so the box's own handling, including
        // Backspace and Enter, still runs.
        if (key == code)
            return false;
        // A changed code swallows the original event and inserts the new character instead; for
        // example, a handler that turns 97 ('a') into 65 inserts "A". Discard inserts nothing.
        if (key != KeyCode::Discard)
            TypeInstead(QString(QChar(key)));
        return true;
    }

private:
    // For widgets of any other type nothing is inserted, though the original key is still
    // swallowed.
    void TypeInstead(const QString& text) {
        if (auto* line = qobject_cast<QLineEdit*>(box_)) {
            if (!line->isReadOnly())
                line->insert(text);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box_)) {
            if (!plain->isReadOnly())
                plain->insertPlainText(text);
        } else if (auto* rich = qobject_cast<QTextEdit*>(box_)) {
            if (!rich->isReadOnly())
                rich->insertPlainText(text);
        }
    }

    QWidget* box_;
    KeyPressHandler handler_;
};

class KeyDownHook : public QObject {
public:
    KeyDownHook(QWidget* box, std::function<void(int)> handler)
        : QObject(box), box_(box), handler_(std::move(handler)) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::KeyPress)
            handler_(static_cast<QKeyEvent*>(event)->key());
        return false;
    }

private:
    QWidget* box_;
    std::function<void(int)> handler_;
};

int ControlCode(const QKeyEvent& event) {
    const int key = event.key();
    // Ctrl+A gives 1 and Ctrl+Z gives 26; Ctrl with any other key gives 0.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    return KeyCode::Discard;
}

} // namespace

int KeyPressCode(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return KeyCode::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyCode::Enter;
    case Qt::Key_Escape:
        return KeyCode::Escape;
    default:
        break;
    }
    // Checked only after Backspace, Enter and Escape, so Ctrl with one of those keys still gives
    // 8, 13 or 27.
    if (event.modifiers().testFlag(Qt::ControlModifier))
        return ControlCode(event);
    const QString text = event.text();
    // Only the first character of the event text counts; empty or non-printing text gives 0.
    if (text.isEmpty() || !text.at(0).isPrint())
        return KeyCode::Discard;
    return text.at(0).unicode();
}

void OnKeyPress(QWidget* box, KeyPressHandler handler) {
    new KeyPressHook(box, std::move(handler));
}

void OnKeyDown(QWidget* box, std::function<void(int key)> handler) {
    new KeyDownHook(box, std::move(handler));
}
