#include "ui/Controls.h"

#include <QLayout>
#include <QPushButton>

QPushButton* NamedButton(const char* name, const QString& caption, QWidget* parent, bool enabled) {
    auto* button = Named<QPushButton>(name, parent);
    button->setText(caption);
    button->setEnabled(enabled);
    return button;
}

void SetUpFixedWindow(QWidget* window, const char* name, const QString& caption) {
    window->setObjectName(QString::fromLatin1(name));
    window->setWindowTitle(caption);
    window->setWindowFlag(Qt::Window);
    window->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    if (QLayout* layout = window->layout())
        layout->setSizeConstraint(QLayout::SetFixedSize);
}
