/*
 * Message boxes and file dialogs all open through one replaceable Dialogs object. current() hands
 * out a function-local default instance until install() swaps in another pointer; install()
 * returns the pointer it replaced, so a caller can put it back. Every box is modal (exec) and
 * carries the shared Title, with the icon mapped from Dialogs::Icon.
 */
#include "ui/Dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

const QString Dialogs::Title = QStringLiteral("Telvora");

namespace {

// Returns a reference to the one static pointer, so current() reads it and install() assigns
// through it; the default instance lives until the program ends.
Dialogs*& Installed() {
    static Dialogs standard;
    static Dialogs* installed = &standard;
    return installed;
}

// None, and any value not listed, gives NoIcon.
QMessageBox::Icon ToBoxIcon(Dialogs::Icon icon) {
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void Show(QWidget* parent, const QString& text, Dialogs::Icon icon) {
    QMessageBox box(ToBoxIcon(icon), Dialogs::Title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

void Dialogs::info(QWidget* parent, const QString& text) {
    Show(parent, text, Icon::Information);
}

void Dialogs::critical(QWidget* parent, const QString& text) {
    Show(parent, text, Icon::Critical);
}

void Dialogs::plain(QWidget* parent, const QString& text) {
    Show(parent, text, Icon::None);
}

// Only a click on Yes gives true; every other result of exec gives false.
bool Dialogs::ask(QWidget* parent, const QString& text, Icon icon, bool yesIsDefault) {
    QMessageBox box(ToBoxIcon(icon), Title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString Dialogs::openFile(QWidget* parent, const QString& filter, bool executablesOnly) {
    QFileDialog dialog(parent, Title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // This filter replaces the dialog's default one and keeps directories, so the operator can
    // still move between folders while only runnable files are listed.
    if (executablesOnly)
        dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    // A cancelled dialog, or one accepted with nothing chosen, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

Dialogs& Dialogs::current() {
    return *Installed();
}

// Nothing is deleted here: the caller keeps both objects, and installing the returned pointer
// again restores the earlier dialogs.
Dialogs* Dialogs::install(Dialogs* dialogs) {
    Dialogs* previous = Installed();
    Installed() = dialogs;
    return previous;
}
