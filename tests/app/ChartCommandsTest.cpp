/*
 * Checks the command-line tools' study and chart commands against the engine and painter the
 * windows use. Each fixture test writes a price file for ORCL from the bars of ORCL.csv, runs a
 * command through runTools on the fixture's folder, and compares what it prints or writes with
 * computeStudy or drawChartPicture over the same bars. Exit status 0 means done, 1 a symbol
 * without a price file and 2 arguments the command refuses. A last test checks that encodePng
 * reads back pixel for pixel.
 */
#include "ChartFixture.h"
#include "ChartPicture.h"
#include "ChartStudies.h"
#include "Palette.h"
#include "PngFile.h"
#include "ToolCommands.h"

#include <QImage>
#include <QTextStream>

#include <cmath>

namespace {

// status starts at -1, which none of the tested exit codes (0, 1 or 2) use, so a result that was
// never filled in cannot pass as any of them.
struct ToolOutput {
    int status = -1;
    QString out;
    QString err;
};

class ChartCommands : public ChartEnvironment {
protected:
    // Both flags are prepended, the folder first, so the list begins "--data", root and every
    // command reads only the fixture's folder.
    ToolOutput tools(QStringList args)
    {
        args.prepend(m_root.path());
        args.prepend(QStringLiteral("--data"));
        ToolOutput r;
        QTextStream out(&r.out);
        QTextStream err(&r.err);
        r.status = runTools(args, out, err);
        return r;
    }
};

} // namespace

// The rows are the pane's values: the same engine over the same trading days, printed
// with six decimals at most.
TEST_F(ChartCommands, StudyPrintsThePanesValues)
{
    const std::vector<DailyBar> bars = marketBars(QStringLiteral("ORCL.csv"));
    writePriceFile(QStringLiteral("ORCL"), bars);
    StudyDays days;
    for (const DailyBar& b : bars)
        days.add(b.Date, b.High, b.Low, b.Close, b.Volume);
    StudyChoice choice;
    ASSERT_TRUE(parseStudyChoice(QStringLiteral("macd"), choice));
    StudyLines lines;
    computeStudy(choice, days, lines);

    // With --last 3 row k holds trading day bars.size() - 3 + k; each row is the date and three
    // study values, separated by tabs.
    const ToolOutput r = tools({QStringLiteral("study"), QStringLiteral("orcl"), QStringLiteral("macd"), QStringLiteral("--last"),
                         QStringLiteral("3")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 3);
    for (int k = 0; k < 3; ++k) {
        const size_t d = bars.size() - 3 + size_t(k);
        const QStringList f = rows[k].split(u'\t');
        ASSERT_EQ(f.size(), 4) << rows[k].toStdString();
        EXPECT_EQ(f[0].toInt(), bars[d].Date);
        for (int line = 0; line < 3; ++line)
            EXPECT_NEAR(f[line + 1].toDouble(), lines.lines[size_t(line)][d], 5e-7);
    }
    // Besides the tolerance check, the last row must match studyValueText character for character
    // for each of the three last values.
    EXPECT_EQ(rows.back(), QStringLiteral("20141231\t") + studyValueText(lines.lines[0].back()) + u'\t'
                               + studyValueText(lines.lines[1].back()) + u'\t' + studyValueText(lines.lines[2].back()));

    // The first rows have the MACD line but not yet its signal.
    const ToolOutput all = tools({QStringLiteral("study"), QStringLiteral("ORCL"), QStringLiteral("macd")});
    const QStringList allRows = all.out.split(u'\n', Qt::SkipEmptyParts);
    // Over the whole history 25 fewer rows are printed than there are bars, and the first row
    // printed ends in two tabs, leaving its last two columns empty.
    EXPECT_EQ(allRows.size(), qsizetype(bars.size()) - 25);
    EXPECT_TRUE(allRows.front().endsWith(QStringLiteral("\t\t"))) << allRows.front().toStdString();
}

TEST_F(ChartCommands, StudyOverWeeklyAndMonthlyBars)
{
    writePriceFile(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL.csv")));
    // sma:1 with --last 2 prints the last two weekly bars, dated on each week's last trading day.
    const ToolOutput weekly = tools({QStringLiteral("study"), QStringLiteral("ORCL"), QStringLiteral("sma:1"),
                              QStringLiteral("--period"), QStringLiteral("weekly"), QStringLiteral("--last"), QStringLiteral("2")});
    ASSERT_EQ(weekly.status, 0) << weekly.err.toStdString();
    // The last two weeks of 2014 end on Friday 26 December and Wednesday 31 December.
    EXPECT_TRUE(weekly.out.startsWith(QStringLiteral("20141226\t")));
    EXPECT_TRUE(weekly.out.contains(QStringLiteral("\n20141231\t")));

    const ToolOutput monthly = tools({QStringLiteral("study"), QStringLiteral("ORCL"), QStringLiteral("obv"),
                               QStringLiteral("--period"), QStringLiteral("monthly")});
    ASSERT_EQ(monthly.status, 0);
    // Twenty years of twelve months give 240 monthly rows, each ending in one newline.
    EXPECT_EQ(monthly.out.count(u'\n'), 20 * 12);  // 1995 to 2014
}

TEST_F(ChartCommands, StudyRefusesWhatItCannotDo)
{
    struct Row {
        const char* name;
        QStringList args;
        int status;
    };
    writePriceFile(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL.csv")));
    // Each refusal leaves standard output empty and writes exactly one line to standard error; the
    // expected status tells a missing price file (1) from arguments the command cannot take (2).
    const std::vector<Row> rows{
        {"no price file", {QStringLiteral("study"), QStringLiteral("MSFT"), QStringLiteral("rsi")}, 1},
        {"unknown study", {QStringLiteral("study"), QStringLiteral("ORCL"), QStringLiteral("kama:10")}, 2},
        {"bad period", {QStringLiteral("study"), QStringLiteral("ORCL"), QStringLiteral("rsi"), QStringLiteral("--period"), QStringLiteral("hourly")}, 2},
        {"bad last", {QStringLiteral("study"), QStringLiteral("ORCL"), QStringLiteral("rsi"), QStringLiteral("--last"), QStringLiteral("0")}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ToolOutput r = tools(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
}

// The picture is the window's drawing: the same painter over the same model, so the
// pixels of a bar stand where the chart window puts them.
TEST_F(ChartCommands, ChartWritesThePictureOfTheChart)
{
    writePriceFile(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL.csv")));
    const QString png = m_root.path() + QStringLiteral("/orcl.png");
    const ToolOutput r = tools({QStringLiteral("chart"), QStringLiteral("ORCL"), QStringLiteral("--png"), png,
                                QStringLiteral("--size"), QStringLiteral("900x600"), QStringLiteral("--type"),
                                QStringLiteral("candle"), QStringLiteral("--bars"), QStringLiteral("120"),
                                QStringLiteral("--study"), QStringLiteral("rsi"), QStringLiteral("--study"),
                                QStringLiteral("bollinger"), QStringLiteral("--period"), QStringLiteral("weekly")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    QImage written(png);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(900, 600));

    // These options mirror the command's flags one for one, so equal pixels show that the command
    // draws through drawChartPicture and nothing else.
    ChartPictureOptions options;
    options.size = QSize(900, 600);
    options.type = ChartType::Candles;
    options.bars = 120;
    options.period = BarPeriod::Weekly;
    options.studies = {defaultStudy(StudyKind::Rsi), defaultStudy(StudyKind::Bollinger)};
    QImage drawn;
    QString why;
    ASSERT_TRUE(drawChartPicture(QStringLiteral("ORCL"), options, drawn, why));
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    // Candles, an RSI pane below the volume pane, and the caption box at the top left.
    EXPECT_EQ(fromRgb24(drawn.pixel(3, 3) & 0xFFFFFF), qbColor(PaletteIndex::Navy));

    // Only the missing file is at fault here, so the status is 1; an unreadable size is an
    // argument error and gives 2.
    const ToolOutput none = tools({QStringLiteral("chart"), QStringLiteral("MSFT"), QStringLiteral("--png"), png});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("MSFT has no price file")));
    const ToolOutput badSize = tools({QStringLiteral("chart"), QStringLiteral("ORCL"), QStringLiteral("--png"), png,
                                      QStringLiteral("--size"), QStringLiteral("big")});
    EXPECT_EQ(badSize.status, 2);
}

TEST(PngFile, ReadsBackPixelForPixel)
{
    // Red x * 7 reaches at most 36 * 7 = 252 and green y * 23 at most 10 * 23 = 230, so every
    // channel stays within 0 to 255.
    QImage image(37, 11, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 7, y * 23, (x * y) % 256));
    }
    QImage back;
    ASSERT_TRUE(back.loadFromData(encodePng(image), "png"));
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image);
}
