#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

// A control of a window, made with the name the code and the tests find it by.
template <typename Control> Control* Named(const char* name, QWidget* parent) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

class QCheckBox;
class QPushButton;

// A push button with its caption, enabled unless told otherwise.
QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent,
                         bool enabled = true);
// A check box with its caption, enabled unless told otherwise.
QCheckBox* NamedCheckBox(const char* name, const QString& caption, QWidget* parent,
                         bool enabled = true);

// A window of its own with a caption, no maximise or minimise button, and the size its layout
// gives it.
void SetUpFixedWindow(QWidget* window, const char* name, const QString& caption);

// Shows a window that is open, or makes it first: one window of a kind, brought to the front.
template <typename Window, typename Make> Window* ShowOnce(QPointer<Window>& open, Make&& make) {
    if (!open) {
        open = make();
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Brought back from the task bar as it was: a maximised window stays maximised.
    open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}
