// tarnbeck-tools chart as the program runs from a shell: its own start-up for pictures
// (no display, the interface face alone) draws what the chart painter draws in a
// program with the whole font configuration and a display platform.

#include "ChartFixture.h"
#include "ChartPicture.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

class ChartPictureProgram : public ChartEnvironment {};

} // namespace

TEST_F(ChartPictureProgram, DrawsTheSamePixelsAsTheChartPainter)
{
    writePriceFile(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL.csv")));
    QuoteRecord q;
    EmptyQuote(q);
    q.Ticker = QStringLiteral("ORCL");
    q.CompanyName = QStringLiteral("Oracle Corporation");
    ASSERT_TRUE(storeQuote(q));
    m_index.reset();  // the program opens the index itself

    struct Row {
        const char* name;
        QStringList args;
        ChartPictureOptions options;
    };
    ChartPictureOptions candles;
    candles.type = ChartType::Candles;
    candles.bars = 300;
    ChartPictureOptions weeklyLog;
    weeklyLog.size = QSize(640, 480);
    weeklyLog.period = BarPeriod::Weekly;
    weeklyLog.log = true;
    weeklyLog.studies = {defaultStudy(StudyKind::Macd)};
    const Row rows[] = {
        {"300 candles", {"--type", "candle", "--bars", "300"}, candles},
        {"weekly, log, MACD", {"--size", "640x480", "--period", "weekly", "--log", "--study", "macd"}, weeklyLog},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString png = m_root.path() + QStringLiteral("/orcl.png");
        QProcess tools;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));  // as from a shell on no display
        tools.setProcessEnvironment(env);
        tools.start(QStringLiteral(TARNBECK_TOOLS_PROGRAM),
                    QStringList{"--data", m_root.path(), "chart", "ORCL", "--png", png} + row.args);
        ASSERT_TRUE(tools.waitForFinished(60000));
        ASSERT_EQ(tools.exitCode(), 0) << tools.readAllStandardError().toStdString();
        EXPECT_TRUE(tools.readAllStandardError().isEmpty());
        const QImage written(png);
        ASSERT_FALSE(written.isNull());

        QImage drawn;
        QString why;
        {
            QuoteIndexScope index(appFolders().data + QStringLiteral("Index4.dat"));
            ASSERT_TRUE(drawChartPicture(QStringLiteral("ORCL"), row.options, drawn, why)) << why.toStdString();
        }
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    }
}
