// tarnbeck-tools chart SYMBOL --png FILE [...]: the chart as a picture, drawn without a display.

#include "BarPeriods.h"
#include "ChartPicture.h"
#include "PngFile.h"
#include "ToolCommands.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

int runChart(ToolRun& run)
{
    // Drawing needs a QGuiApplication; under a bare QCoreApplication the cast gives null, and the
    // run ends with a data error.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return run.dataError(QStringLiteral("drawing needs the program's graphics (run as tarnbeck-tools)"));
    const ToolArgs& args = run.args();
    // minArguments and maxArguments both being 1 guarantees the positional exists; " orcl "
    // becomes "ORCL".
    const QString symbol = args.positional().first().trimmed().toUpper();
    const QString png = args.value(QStringLiteral("png"));
    if (png.isEmpty())
        return run.usageError(QStringLiteral("--png FILE is needed"));

    ChartPictureOptions options;
    if (args.isSet(QStringLiteral("size"))) {
        // Each side must be three to five digits: "1600x900" gives QSize(1600, 900), while "80x60"
        // or "1600*900" is a usage error.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(\\d{3,5})x(\\d{3,5})$")).match(args.value(QStringLiteral("size")));
        if (!m.hasMatch())
            return run.usageError(QStringLiteral("--size is WIDTHxHEIGHT, each 100 to 10000"));
        options.size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    // Without --type the chart uses bars; any value other than the three names is refused.
    const QString type = args.value(QStringLiteral("type"), QStringLiteral("bar"));
    if (type == QLatin1String("bar"))
        options.type = ChartType::Bars;
    else if (type == QLatin1String("candle"))
        options.type = ChartType::Candles;
    else if (type == QLatin1String("line"))
        options.type = ChartType::Line;
    else
        return run.usageError(QStringLiteral("--type is bar, candle or line"));
    // The period is parsed only when given, so options.period otherwise keeps its default.
    if (args.isSet(QStringLiteral("period")) && !parsePeriod(args.value(QStringLiteral("period")), options.period))
        return run.usageError(QStringLiteral("--period is daily, weekly or monthly"));
    options.log = args.isSet(QStringLiteral("log"));
    options.wrenLines = args.isSet(QStringLiteral("wrenlines"));
    // An unset option leaves the default in out and passes. A set one must parse as an integer
    // within low to high: "--ma 50" sets maLength to 50, while "--ma 0" or "--ma x" fails.
    const auto number = [&args](const char* name, int low, int high, int& out) {
        if (!args.isSet(QString::fromLatin1(name)))
            return true;
        bool ok = false;
        out = args.value(QString::fromLatin1(name)).toInt(&ok);
        return ok && out >= low && out <= high;
    };
    if (!number("ma", 1, 5000, options.maLength))
        return run.usageError(QStringLiteral("--ma needs a whole number from 1 to 5000"));
    if (!number("bars", 1, 10000, options.bars))
        return run.usageError(QStringLiteral("--bars needs a whole number from 1 to 10000"));
    // Studies are kept in the order given on the command line; the first one that cannot be parsed
    // ends the run with its own reason.
    for (const QString& text : args.values(QStringLiteral("study"))) {
        StudyChoice choice;
        QString why;
        if (!parseStudyChoice(text, choice, &why))
            return run.usageError(why);
        options.studies.push_back(choice);
    }

    // The quote index is opened only when Index4.dat exists in the data folder; without it the
    // chart is drawn without the index. When opening fails, the exit code is returned with no
    // message added here.
    const QString index = run.folders().data + QStringLiteral("Index4.dat");
    if (QFileInfo(index).isFile() && !run.openQuoteIndex())
        return int(ToolExit::DataError);

    QImage image;
    QString why;
    // A symbol without data fails here and exits with the data-error status, as the description
    // promises.
    if (!drawChartPicture(symbol, options, image, why))
        return run.dataError(why);
    // The picture is written only after drawing has succeeded, so a failed draw never creates the
    // file.
    if (!writePng(image, png, &why))
        return run.dataError(why);
    return int(ToolExit::Ok);
}

ToolCommand chartCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("chart");
    c.synopsis = QStringLiteral("SYMBOL --png FILE [--size WxH] [--type bar|candle|line] [--period P] [--log] [--ma N] "
                                "[--study STUDY]... [--wrenlines] [--bars N]");
    c.summary = QStringLiteral("Draws a symbol's chart into a PNG file, as the chart window draws it.");
    c.description = QStringLiteral(
        "The chart window's painter, without a display: the newest bar at the right edge, the\n"
        "moving average of opens, the volume pane, the studies (overlays on the prices, the\n"
        "others in panes of their own, see \"study --help\" for STUDY), the symbol's trendlines\n"
        "and the caption box of a copied chart. Default size 1200x800, bars, daily, the 21-day\n"
        "average. --bars N fits N bars in the width. Exit 1 when the symbol has no data.");
    // These names are the ones runChart reads through args, written without the leading dashes.
    c.options = {{QStringLiteral("png"), QStringLiteral("FILE"), QStringLiteral("the picture to write")},
                 {QStringLiteral("size"), QStringLiteral("WxH"), QStringLiteral("picture size in pixels (1200x800)")},
                 {QStringLiteral("type"), QStringLiteral("T"), QStringLiteral("bar (default), candle or line")},
                 {QStringLiteral("period"), QStringLiteral("P"), QStringLiteral("daily (default), weekly or monthly bars")},
                 {QStringLiteral("log"), QString(), QStringLiteral("a logarithmic price scale")},
                 {QStringLiteral("ma"), QStringLiteral("N"), QStringLiteral("length of the moving average (21)")},
                 {QStringLiteral("study"), QStringLiteral("STUDY"), QStringLiteral("a study; give it again for more")},
                 {QStringLiteral("wrenlines"), QString(), QStringLiteral("add the automatic support and resistance lines")},
                 {QStringLiteral("bars"), QStringLiteral("N"), QStringLiteral("show the newest N bars across the width")}};
    // Exactly one positional argument: the symbol.
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runChart;
    return c;
}

// A namespace-scope object built at program start with chartCommand.
const ToolCommandRegistration registered(chartCommand);

} // namespace
