#include "ui/Controls.h"

#include <QCheckBox>
#include <QLayout>
#include <QPushButton>

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent, bool enabled) {
    auto* button = Named<QPushButton>(name, parent);
    button->setText(caption);
    button->setEnabled(enabled);
    return button;
}

QCheckBox* NamedCheckBox(const char* name, const QString& caption, QWidget* parent, bool enabled) {
    auto* box = Named<QCheckBox>(name, parent);
    box->setText(caption);
    box->setEnabled(enabled);
    return box;
}

// Gives a widget its object name and caption and makes it a top-level window of fixed size.
void SetUpFixedWindow(QWidget* window, const char* name, const QString& caption) {
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->setWindowFlag(Qt::Window);
    // Only the minimise and maximise hint is cleared, so the close button stays.
    window->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // The size constraint is set only when a layout is already installed, so call this after the
    // window's layout is built.
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}
