/*
 * Reads the command line in two passes: a raw scan of argv before any Qt application object
 * exists, then a QCommandLineParser pass that yields the headless flag and the data folder.
 */
#include "gateway/CommandLine.h"

#include <QCommandLineParser>
#include <cstring>

bool RunsWithoutWindow(int argc, char** argv) {
    // Only exact matches count: argv[0] is skipped, and any option spelled another way is not seen
    // here.
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"--headless", "--help", "-h", "--help-all", "--version", "-v"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Text-message gateway: sends the queued messages through the GSM modem and "
                       "answers balance, statement and report requests from the accounting data."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QStringLiteral("Run the gateway without windows; print each status change."));
    const QCommandLineOption dataDir(
        QStringLiteral("data-dir"),
        QStringLiteral("Folder of SMSData.db (default: $TELVORA_DATA_DIR, else the user's "
                       "application data folder)."),
        QStringLiteral("DIR"));
    parser.addOption(headless);
    parser.addOption(dataDir);
    // process() prints and exits on --help or --version, and on an unknown option.
    parser.process(arguments);
    return CommandLine{parser.isSet(headless), parser.value(dataDir)};
}
