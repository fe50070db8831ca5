// tarnbeck-tools: the analysis tools on the command line, over the program's data.
//   tarnbeck-tools [--data DIR] COMMAND [ARGS...]      (tarnbeck-tools --help lists the commands)

#include "FileError.h"
#include "ToolCommands.h"
#include "UiFont.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The command named on the command line: the first argument that is not --data DIR.
QByteArray commandOf(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--data") {
            ++i;
            continue;
        }
        if (!arg.startsWith("--data="))
            return arg;
    }
    return QByteArray();
}

QtMessageHandler g_nextHandler = nullptr;

// Qt says on standard error, while its graphics start, that XDG_RUNTIME_DIR is not set
// (as under cron) and which folder it uses instead. A picture needs no such folder, and
// a job's mail should carry only what went wrong: that one message is left out.
void quietGraphicsStart(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    // A file-size limit makes writes fail (and be undone), never ends the command.
    FileError::ignoreFileSizeLimitSignal();
    // Drawing a chart needs fonts and images: the graphics of Qt, on no display. The
    // command starts a process for one picture, so its start-up is most of its time:
    // the "minimal" platform with fonts, the interface face alone instead of the
    // machine's font configuration, and no GLib event loop (none runs).
    std::unique_ptr<QCoreApplication> app;
    const bool drawing = commandOf(argc, argv) == "chart";
    if (drawing) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
        if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
            qputenv("QT_NO_GLIB", "1");
        (void)useInterfaceFacesOnly();
        g_nextHandler = qInstallMessageHandler(quietGraphicsStart);
        app = std::make_unique<QGuiApplication>(argc, argv);
        qInstallMessageHandler(g_nextHandler);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tarnbeck-tools"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runTools(QCoreApplication::arguments().mid(1), out, err);
    if (drawing) {
        // The picture is written and closed: the process ends here, without taking Qt's
        // graphics apart again.
        out.flush();
        err.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
