#pragma once

#include <QString>

class QWidget;

// Every modal message box and file dialog goes through here, so tests can record messages, answer
// questions and choose files.
class Dialogs {
public:
    enum class Icon { None, Information, Question, Critical };

    virtual ~Dialogs() = default;

    virtual void info(QWidget* parent, const QString& text);
    virtual void critical(QWidget* parent, const QString& text);
    virtual void plain(QWidget* parent, const QString& text);
    // Yes or No; No is the default unless yesIsDefault.
    virtual bool ask(QWidget* parent, const QString& text, Icon icon = Icon::Question,
                     bool yesIsDefault = false);
    // A file to open, chosen by the operator; empty when the dialog is cancelled. filter as
    // QFileDialog takes it ("Name (pattern);;..."); executablesOnly lists only files that run.
    virtual QString openFile(QWidget* parent, const QString& filter, bool executablesOnly = false);

    // The dialogs in use; tests install their own and put the old ones back.
    static Dialogs& current();
    static Dialogs* install(Dialogs* dialogs);

    static const QString Title;
};
