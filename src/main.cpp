/*
 * Starts the program either headless or with its window, choosing from raw argv before any Qt
 * application object exists: the window needs a QApplication, the headless run only a
 * QCoreApplication. Both paths run Prepare, which sets today's BS date, picks and locks the data
 * folder and reads the local settings. If Prepare fails, the run ends with code 1, shown in a
 * dialog or printed to stderr.
 */
#include "calendar/cdnDate.h"
#include "gateway/AppContext.h"
#include "gateway/CommandLine.h"
#include "gateway/DataFolder.h"
#include "gateway/Gateway.h"
#include "gateway/Headless.h"
#include "gateway/JournalLines.h"
#include "gateway/LocalSettings.h"
#include "modem/QtSerialLink.h"
#include "ui/Dialogs.h"
#include "ui/SMSMain.h"

#include <QApplication>
#include <memory>

namespace {

void Describe(QCoreApplication& app) {
    app.setApplicationName(QStringLiteral("Telvora"));
    app.setOrganizationName(QStringLiteral("Telvora"));
    app.setApplicationVersion(QStringLiteral(TELVORA_VERSION));
}

// Everything that must be settled before the gateway starts; a refusal ends the program.
std::unique_ptr<DataFolderLock> Prepare(const CommandLine& options, AppContext& ctx) {
    ctx.StrToday = cdnDate::TodayBs(ctx.now().date());
    ctx.dataDir = ChooseDataFolder(options.dataDir);
    // The lock is taken before the local settings are read. Callers keep the returned pointer in a
    // local that outlives app.exec or RunHeadless, so the folder stays locked for the whole run.
    auto lock = std::make_unique<DataFolderLock>(ctx.dataDir);
    ReadLocalSettings(ctx);
    return lock;
}

int RunWindow(QApplication& app, const CommandLine& options) {
    AppContext ctx;
    std::unique_ptr<DataFolderLock> lock;
    try {
        lock = Prepare(options, ctx);
    } catch (const AppError& error) {
        Dialogs::current().critical(nullptr, error.text());
        return 1;
    }
    // The gateway is built only after Prepare succeeds, on the context Prepare filled.
    Gateway gateway(ctx, std::make_unique<QtSerialLink>());
    // Quiet for the operator, as a failed answer always was; there for whoever reads the log.
    QObject::connect(&gateway, &Gateway::replyFailed, &app, [](const QString& text) {
        PrintStatusLine(stderr, Gateway::StatusLevel::Warning, text);
    });
    SMSMain window(ctx, gateway);
    window.show();
    window.load();
    return app.exec();
}

int RunWithoutWindow(const CommandLine& options) {
    AppContext ctx;
    std::unique_ptr<DataFolderLock> lock;
    try {
        lock = Prepare(options, ctx);
    } catch (const AppError& error) {
        PrintStatusLine(stderr, Gateway::StatusLevel::Error, error.text());
        return 1;
    }
    return RunHeadless(ctx);
}

} // namespace

int main(int argc, char** argv) {
    // The decision must come before an application object is built, so it reads argv directly;
    // full parsing follows from app.arguments().
    if (RunsWithoutWindow(argc, argv)) {
        QCoreApplication app(argc, argv);
        Describe(app);
        return RunWithoutWindow(ParseCommandLine(app.arguments()));
    }
    QApplication app(argc, argv);
    Describe(app);
    // The desktop shows the windows under the installed entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("telvora"));
    return RunWindow(app, ParseCommandLine(app.arguments()));
}
