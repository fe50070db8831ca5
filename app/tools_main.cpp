// tarnbeck-tools: the analysis tools on the command line, over the program's data.
//   tarnbeck-tools [--data DIR] COMMAND [ARGS...]      (tarnbeck-tools --help lists the commands)

#include "ToolCommands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tarnbeck-tools"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    return runTools(QCoreApplication::arguments().mid(1), out, err);
}
