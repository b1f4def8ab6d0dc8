#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

// Types keys into a box as an operator would; "\b" is Backspace and "\r" Enter.
inline void TypeKeys(QWidget* box, const QString& keys) {
    for (const QChar key : keys) {
        if (key == u'\b')
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (key == u'\r')
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::keyClick(box, key.toLatin1());
    }
}
