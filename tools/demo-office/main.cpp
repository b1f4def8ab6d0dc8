/*
 * Command-line tool that prepares a folder as a demo cooperative. It requires --data-dir, takes an
 * optional --modem-link, and holds a lock on the folder while PrepareDemoOffice runs. It exits
 * with 2 when the folder is not given, 1 when preparation throws an AppError, and 0 after printing
 * the folder's path.
 */
#include "base/AppError.h"
#include "fixtures/DemoOffice.h"
#include "gateway/DataFolder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("telvora-demo-office"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prepares a data folder as a demo cooperative: its books in SQLite, the "
                       "local store configured to read them, a modem port and two key persons."));
    parser.addHelpOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("The data folder to prepare."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption modemLink(QStringLiteral("modem-link"),
                                       QStringLiteral("The modem's serial device or link path."),
                                       QStringLiteral("PATH"));
    parser.addOption(dataDir);
    parser.addOption(modemLink);
    parser.process(app);
    // A missing folder gets exit code 2, kept apart from code 1 for a failed preparation.
    if (!parser.isSet(dataDir)) {
        std::fprintf(stderr, "telvora-demo-office: --data-dir DIR is required\n");
        return 2;
    }
    try {
        // A Telvora running on the folder keeps it: its store and books are not rewritten under it.
        const DataFolderLock lock(QDir(parser.value(dataDir)).absolutePath());
        // When --modem-link is not given, the parser returns an empty string for it.
        PrepareDemoOffice(parser.value(dataDir), parser.value(modemLink));
    } catch (const AppError& error) {
        std::fprintf(stderr, "telvora-demo-office: %s\n", qPrintable(error.text()));
        return 1;
    }
    std::printf("Demo office ready in %s\n",
                qPrintable(QDir::toNativeSeparators(QDir(parser.value(dataDir)).absolutePath())));
    return 0;
}
