// tarnbeck-tools: the analysis tools on the command line, over the program's data.
//   tarnbeck-tools [--data DIR] COMMAND [ARGS...]      (tarnbeck-tools --help lists the commands)

#include "ToolCommands.h"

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
    // Drawing a chart needs fonts and images: the graphics of Qt, on no display.
    std::unique_ptr<QCoreApplication> app;
    if (commandOf(argc, argv) == "chart") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("tarnbeck-tools"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return runTools(QCoreApplication::arguments().mid(1), out, err);
}
