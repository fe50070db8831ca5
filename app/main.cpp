#include "AppFolders.h"
#include "Clock.h"
#include "DataSourceLink.h"
#include "DownloaderLink.h"
#include "FileError.h"
#include "MainMDI.h"
#include "NetChart.h"
#include "ProgramInfo.h"
#include "QtDialogs.h"
#include "QuoteIndex.h"
#include "ShellStartup.h"
#include "StallWatch.h"
#include "InstallProgress.h"
#include "frmInstall.h"

#include <QApplication>

namespace {

// The install settings window, shown modally before the main window when the command
// line is "install".
void installWindow()
{
    frmInstall window(frmInstall::defaultSetup());
    window.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    // A file-size limit makes writes fail (and be undone), never ends the program.
    FileError::ignoreFileSizeLimitSignal();
    if (answerInfoRequest(argc, argv, stdout))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnbeck"));
    QApplication::setWindowIcon(programIcon());
    // With TARNBECK_STALL_MS=N, one line on standard error for every stretch of more
    // than N ms in which the window thread did not get back to its event loop.
    const std::unique_ptr<StallWatch> stallWatch = StallWatch::fromEnvironment();

    SystemClock systemClock;
    setClock(&systemClock);
    QtDialogs qtDialogs;
    setDialogs(&qtDialogs);

    const CommandLine commandLine = parseCommandLine(QApplication::arguments().mid(1));
    if (!startShell(commandLine, defaultDataRoot()))
        return 1;

    // The quote, index-quote and history hosts of services.ini, or the built-in service
    // over the provider of services.ini or the sample data, loading on its own thread
    // while the window is built; its problems are shown once it is ready.
    DataSourceLink sources(appFolders().root);

    MainMDI mainWindow;
    mainWindow.setChartFactory(netChartFactory());
    qtDialogs.setParent(&mainWindow);
    DownloaderLink downloaderLink(mainWindow, sources.services().endpoints);
    sources.attach(mainWindow, downloaderLink);
    QObject::connect(&mainWindow, &MainMDI::shutDownFinished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    runProgramEntry(commandLine, installWindow, [&mainWindow] { mainWindow.show(); });

    const int status = app.exec();
    CloseQuoteIndex();
    releaseDataRoot();
    setDialogs(nullptr);
    return status;
}
