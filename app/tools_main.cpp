// tarnbeck-tools: the analysis tools on the command line, over the program's data.
//   tarnbeck-tools [--data DIR] COMMAND [ARGS...]      (tarnbeck-tools --help lists the commands)

#include "ToolCommands.h"
#include "UiFont.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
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

} // namespace

int main(int argc, char* argv[])
{
    // Drawing a chart needs fonts and images: the graphics of Qt, on no display. The
    // command starts a process for one picture, so its start-up is most of its time:
    // the "minimal" platform with fonts, the interface faces alone instead of the
    // machine's font configuration, and no GLib event loop (none runs).
    std::unique_ptr<QCoreApplication> app;
    if (commandOf(argc, argv) == "chart") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
        if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
            qputenv("QT_NO_GLIB", "1");
        (void)useInterfaceFacesOnly();
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tarnbeck-tools"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return runTools(QCoreApplication::arguments().mid(1), out, err);
}
