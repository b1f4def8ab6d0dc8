#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QString>
#include <functional>

// Stands in for the message boxes while it lives: records every box and answers each question
// with the next scripted answer (then with `otherwise`); a file dialog gives the next scripted file
// (then none, as a cancelled dialog). onShow runs while a box is "open".
class FakeDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "info", "critical", "plain", "ask" or "file"
        QString text;
        Icon icon = Icon::None;
        bool yesIsDefault = false;
    };

    FakeDialogs() : previous_(Dialogs::install(this)) {}
    ~FakeDialogs() override { Dialogs::install(previous_); }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    void info(QWidget*, const QString& text) override {
        record({QStringLiteral("info"), text, Icon::Information, false});
    }
    void critical(QWidget*, const QString& text) override {
        record({QStringLiteral("critical"), text, Icon::Critical, false});
    }
    void plain(QWidget*, const QString& text) override {
        record({QStringLiteral("plain"), text, Icon::None, false});
    }
    bool ask(QWidget*, const QString& text, Icon icon, bool yesIsDefault) override {
        record({QStringLiteral("ask"), text, icon, yesIsDefault});
        return answers.isEmpty() ? otherwise : answers.takeFirst();
    }

    QString openFile(QWidget*, const QString& filter, bool) override {
        record({QStringLiteral("file"), filter, Icon::None, false});
        return files.isEmpty() ? QString() : files.takeFirst();
    }

    // "kind: text" of every box, in order.
    QStringList log() const {
        QStringList lines;
        for (const Shown& box : shown)
            lines.append(box.kind + QStringLiteral(": ") + box.text);
        return lines;
    }

    QList<Shown> shown;
    QList<bool> answers;
    QStringList files;
    bool otherwise = false;
    std::function<void(const Shown&)> onShow;

private:
    void record(const Shown& box) {
        shown.append(box);
        if (onShow)
            onShow(box);
    }

    Dialogs* previous_;
};
