// tarnbeck-tools study SYMBOL STUDY [--period P] [--last N]: a study's values, day by day.

#include "ChartBars.h"
#include "ChartStudies.h"
#include "ToolCommands.h"

#include <cmath>

namespace {

int runStudy(ToolRun& run)
{
    // The two positionals, SYMBOL and STUDY, are guaranteed by minArguments and maxArguments being
    // 2.
    const QString symbol = run.args().positional().at(0).trimmed().toUpper();
    StudyChoice choice;
    QString why;
    if (!parseStudyChoice(run.args().positional().at(1), choice, &why))
        return run.usageError(why);
    BarPeriod period = BarPeriod::Daily;
    if (run.args().isSet(QStringLiteral("period")) && !parsePeriod(run.args().value(QStringLiteral("period")), period))
        return run.usageError(QStringLiteral("--period is daily, weekly or monthly"));
    // -1 means no limit; a given --last must be 1 or more.
    int last = -1;
    if (run.args().isSet(QStringLiteral("last"))) {
        bool ok = false;
        last = run.args().value(QStringLiteral("last")).toInt(&ok);
        if (!ok || last < 1)
            return run.usageError(QStringLiteral("--last needs a whole number above 0"));
    }

    QVector<DailyBar> bars;
    if (!chartBarsOf(symbol, period, bars, why))
        return run.dataError(why);
    SlotStudy study;
    // computeSlotStudy fills study.lines with one vector per value, each indexed like bars, with
    // NaN where the value is not yet defined.
    computeSlotStudy(choice, BarSeries{bars.constData(), int(bars.size())}, study);

    QStringList rows;
    // Every line adds a tab, with its value only when defined. For macd before its signal exists,
    // a row reads date, tab, macd, tab, tab, so column positions stay fixed.
    for (int i = int(bars.size()) - 1; i >= 0; --i) {
        QString row = QString::number(bars[i].Date);
        bool defined = false;
        for (const std::vector<double>& line : study.lines) {
            row += u'\t';
            if (!std::isnan(line[size_t(i)])) {
                row += studyValueText(line[size_t(i)]);
                defined = true;
            }
        }
        // A bar where no line has a value gives no row at all.
        if (defined)
            rows << row;
    }
    // Keeps only the final N entries of rows as built above.
    if (last > 0 && rows.size() > last)
        rows = rows.mid(rows.size() - last);
    for (const QString& row : rows)
        run.out() << row << '\n';
    return int(ToolExit::Ok);
}

ToolCommand studyCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("study");
    c.synopsis = QStringLiteral("SYMBOL STUDY [--period daily|weekly|monthly] [--last N]");
    c.summary = QStringLiteral("Prints a chart study's values, day by day (as the chart's pane draws them).");
    c.description = QStringLiteral(
        "STUDY is name or name:parameters: sma:N, ema:N, bollinger:N,K, rsi:N, macd:F,S,G,\n"
        "stoch:N,K,D, atr:N, obv (defaults 21; 21; 20,2; 14; 12,26,9; 14,3,3; 14).\n"
        "Prints yyyymmdd<TAB>value... oldest first for every bar where the study has a value,\n"
        "over the stored trading days (or the weekly or monthly bars, dated by their last\n"
        "trading day). Several values: macd, signal, histogram; middle, upper, lower;\n"
        "%K, %D; a value not yet defined is left empty. Up to six decimals.\n"
        "--last N prints the newest N rows only.");
    c.options = {{QStringLiteral("period"), QStringLiteral("P"), QStringLiteral("daily (default), weekly or monthly bars")},
                 {QStringLiteral("last"), QStringLiteral("N"), QStringLiteral("only the newest N rows")}};
    // Exactly two positionals.
    c.minArguments = 2;
    c.maxArguments = 2;
    c.run = runStudy;
    return c;
}

const ToolCommandRegistration registered(studyCommand);

} // namespace
