#pragma once

#include "base/AppError.h"
#include "ui/Dialogs.h"

class QWidget;

// Runs an event handler's work; a failure ends it with the error box "number: description".
// True when the work finished.
template <typename Fn> bool Guarded(QWidget* parent, Fn&& work) {
    try {
        work();
        return true;
    } catch (const AppError& error) {
        Dialogs::current().critical(parent, error.text());
        return false;
    }
}
