#pragma once

#include <QStringList>
#include <QWidget>

// The named controls Tab reaches from first on, in order, until it comes round again.
inline QStringList TabOrder(QWidget* first) {
    QStringList order;
    QWidget* at = first;
    do {
        const QString name = at->objectName();
        if ((at->focusPolicy() & Qt::TabFocus) && at->isEnabled() &&
            at->isVisibleTo(at->window()) && !name.isEmpty() &&
            !name.startsWith(QLatin1String("qt_")) && !order.contains(name))
            order.append(name);
        at = at->nextInFocusChain();
    } while (at != first);
    return order;
}
