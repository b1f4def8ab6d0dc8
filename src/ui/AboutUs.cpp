/*
 * Builds the About window. A rich-text label shows the version, the given support number, the
 * program's licence and a table of the libraries it runs with, each with its use and licence. The
 * text is put together once in the constructor. The OK button and the Escape key both close the
 * window.
 */
#include "ui/AboutUs.h"

#include "ui/Controls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What the program links or loads at run time, and under which licence each comes.
struct Library {
    const char* name;
    const char* use;
    const char* licence;
};
// Each entry becomes one table row in AboutText, in this order.
const Library Libraries[] = {
    {"Qt 6", "windows, serial port, database access", "LGPL-3.0"},
    {"OpenSSL 3", "protection of the stored password", "Apache-2.0"},
    {"SQLite", "the local message store", "public domain"},
    {"unixODBC", "ODBC driver manager (Linux)", "LGPL-2.1"},
    {"FreeTDS", "SQL Server driver (Linux)", "LGPL-2.0"},
};

// The version and support number are HTML-escaped because the label renders rich text. The library
// rows come from the constant table and go in as they are.
QString AboutText(const QString& version, const QString& supportNumber) {
    QString rows;
    for (const Library& library : Libraries)
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::fromLatin1(library.name), QString::fromLatin1(library.use),
                         QString::fromLatin1(library.licence));
    return QStringLiteral("<h2>Telvora</h2>"
                          "<p>Version %1</p>"
                          "<p>Text-message gateway for savings-and-credit cooperatives, schools "
                          "and cable operators.</p>"
                          "<p>Support: %2</p>"
                          "<p>Telvora is free software under the GNU General Public License, "
                          "version 3 or later (GPL-3.0-or-later). It comes with no warranty.</p>"
                          "<p>It runs with these libraries, each under its own licence:</p>"
                          "<table cellspacing=\"4\">%3</table>")
        .arg(version.toHtmlEscaped(), supportNumber.toHtmlEscaped(), rows);
}

} // namespace

AboutUs::AboutUs(const QString& supportNumber, QWidget* parent) : QWidget(parent) {
    auto* text = Named<QLabel>("LblAbout", this);
    text->setTextFormat(Qt::RichText);
    text->setText(AboutText(QStringLiteral(TELVORA_VERSION), supportNumber));
    // Mouse selection lets the user copy the text, for example the support number.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setWordWrap(true);
    // With a fixed width and word wrap, the label's height follows the text. SetUpFixedWindow then
    // locks the window to the size its layout gives it.
    text->setFixedWidth(500);
    CmdOK = Named<QPushButton>("CmdOK", this);
    CmdOK->setText(QStringLiteral("OK"));
    connect(CmdOK, &QPushButton::clicked, this, &QWidget::close);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addWidget(CmdOK, 0, Qt::AlignRight);
    SetUpFixedWindow(this, "AboutUs", QStringLiteral("About Telvora"));
}

// Escape closes the window and is not passed on. Every other key goes to the base handler.
void AboutUs::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
