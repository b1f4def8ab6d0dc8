/*
 * Runs chattr +i on the paths when built and chattr -i in lift(), which the destructor also calls.
 */
#include "support/Immutable.h"

#include <QProcess>

Immutable::Immutable(const QStringList& paths) : paths_(paths) {
    set_ = QProcess::execute(QStringLiteral("chattr"),
                             QStringList{QStringLiteral("+i")} + paths_) == 0;
}

void Immutable::lift() {
    if (set_)
        QProcess::execute(QStringLiteral("chattr"), QStringList{QStringLiteral("-i")} + paths_);
    // Cleared even when nothing was set, so a second lift, such as the destructor's after an
    // explicit one, runs nothing.
    set_ = false;
}
