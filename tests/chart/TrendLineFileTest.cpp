/*
 * Checks that trend lines survive a save and a load field for field, that damaged lines in a file
 * are skipped and counted, and that a chart keeps each symbol's lines in that symbol's own file.
 * The first two tests call saveTrendLines and loadTrendLines on a TrendLineTable directly. The
 * LinesPerSymbol fixture writes two price histories, builds a NetChart in a shown host widget and
 * draws lines with simulated mouse drags. Lines are compared in the table's forEachLine order with
 * exact equality. Closing and reopening the host stands in for a restart, so anything that comes
 * back must have come from the file.
 */
#include "ChartFixture.h"
#include "NetChart.h"
#include "SurfaceWidget.h"
#include "TrendLineFile.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace {

// The last bar date of both price histories that LinesPerSymbol writes.
constexpr qint32 kFriday = 20040312;

// Copies the lines out in forEachLine order, so two tables can be compared index by index.
std::vector<TrendLine> linesOf(const TrendLineTable& table)
{
    std::vector<TrendLine> out;
    table.forEachLine([&out](const TrendLine& l) { out.push_back(l); });
    return out;
}

// The label defaults to 0, which is what a plain line is saved with.
TrendLine line(TrendLineKind kind, qint32 start, float startPrice, qint32 stop, float stopPrice, qint32 label = 0)
{
    TrendLine l;
    l.kind = kind;
    l.startDate = start;
    l.startPrice = startPrice;
    l.stopDate = stop;
    l.stopPrice = stopPrice;
    l.labelValue = label;
    return l;
}

// Floats are compared exactly, so a round trip must bring back every bit of each price, not just a
// close value.
void expectSame(const TrendLine& a, const TrendLine& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.startDate, b.startDate);
    EXPECT_EQ(a.startPrice, b.startPrice);
    EXPECT_EQ(a.stopDate, b.stopDate);
    EXPECT_EQ(a.stopPrice, b.stopPrice);
    EXPECT_EQ(a.labelValue, b.labelValue);
}

class TrendLineFiles : public ChartEnvironment {};

} // namespace

TEST_F(TrendLineFiles, LinesComeBackExactly)
{
    TrendLineTable table;
    // Prices such as 51.2345678f, 1e-7f and 123456.789f only come back equal if the file keeps
    // full float precision.
    ASSERT_TRUE(table.add(line(TrendLineKind::Plain, 20040102, 0.1f, 20040312, 51.2345678f)));
    ASSERT_TRUE(table.add(line(TrendLineKind::LabelBelow, 20031201, 1e-7f, 20040311, 123456.789f, 42)));
    // A line whose start and stop are the same point, with a negative label.
    ASSERT_TRUE(table.add(line(TrendLineKind::LabelAbove, 20040105, 3.25f, 20040105, 3.25f, -7)));
    QString why;
    // Saved under lower case but looked up in upper case below, so the file name must not depend
    // on the case of the symbol.
    ASSERT_TRUE(saveTrendLines(QStringLiteral("orcl"), table, &why)) << why.toStdString();
    const QString path = appFolders().data + QStringLiteral("O/ORCL.lines");
    EXPECT_EQ(trendLineFileName(QStringLiteral("ORCL")), path);
    ASSERT_TRUE(QFileInfo::exists(path));

    TrendLineTable back;
    // The symbol is written in a different case from the save, so this also checks that loading
    // finds the same file.
    const TrendLineLoad load = loadTrendLines(QStringLiteral("ORCL"), back);
    EXPECT_TRUE(load.ok);
    EXPECT_EQ(load.skipped, 0);
    const std::vector<TrendLine> a = linesOf(table), b = linesOf(back);
    ASSERT_EQ(b.size(), a.size());
    for (size_t k = 0; k < a.size(); ++k)
        expectSame(b[k], a[k]);

    // No lines, no file.
    table.clear();
    ASSERT_TRUE(saveTrendLines(QStringLiteral("ORCL"), table));
    EXPECT_FALSE(QFileInfo::exists(path));
    // Loading when no file exists is not an error, and it clears the three lines that back still
    // held.
    EXPECT_TRUE(loadTrendLines(QStringLiteral("ORCL"), back).ok);
    EXPECT_EQ(back.count(), 0);
}

TEST_F(TrendLineFiles, DamagedLinesAreLeftOut)
{
    QString path;
    // The lines file is placed beside the price file, with .lines in place of .std.
    ASSERT_TRUE(MakePriceFileName(QStringLiteral("IBM"), path));
    path.replace(QStringLiteral(".std"), QStringLiteral(".lines"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Seven lines: the first and last are good, four are damaged, and the empty line is neither
    // kept nor counted as skipped.
    file.write("1 20040102 10 20040312 12 0\r\n"
               "9 20040102 10 20040312 12 0\r\n"       // no such kind
               "1 20041332 10 20040312 12 0\r\n"       // no such date
               "2 20040102 nan 20040312 12 5\r\n"      // no price
               "3 20040102 10 20040312\r\n"            // cut short
               "\r\n"
               "3 20040105 11.5 20040311 12.5 17\r\n");
    file.close();
    TrendLineTable table;
    const TrendLineLoad load = loadTrendLines(QStringLiteral("IBM"), table);
    EXPECT_TRUE(load.ok);
    EXPECT_EQ(load.skipped, 4);
    // The error text names the file, so a message can point the user to it.
    EXPECT_TRUE(load.error.contains(QStringLiteral("IBM.lines")));
    const std::vector<TrendLine> kept = linesOf(table);
    ASSERT_EQ(kept.size(), 2u);
    // The kind number 3 in the file reads back as LabelBelow; kept[0] is the first good line.
    expectSame(kept[1], line(TrendLineKind::LabelBelow, 20040105, 11.5f, 20040311, 12.5f, 17));

    // A symbol without a folder has no file to keep lines in.
    EXPECT_TRUE(trendLineFileName(QStringLiteral("3M")).isEmpty());
}

namespace {

// Two symbols with a price file each; a chart window that can be closed and made again,
// as if the program had been restarted.
class LinesPerSymbol : public ChartEnvironment {
protected:
    // Each symbol gets 200 weekday bars, written oldest first (k counts down). ORCL closes fall
    // from 20 + 0.05 × 199 = 29.95 to 20, and MSFT closes rise from 60 − 0.1 × 199 = 40.1 to 60.
    void SetUp() override
    {
        ChartEnvironment::SetUp();
        for (const char* symbol : {"ORCL", "MSFT"}) {
            std::vector<DailyBar> bars;
            for (int k = 199; k >= 0; --k) {
                const float p = symbol[0] == 'O' ? 20 + 0.05f * k : 60 - 0.1f * k;
                bars.push_back(makeBar(AddWeekdaysJulian(kFriday, -k), p, p + 0.5f, p - 0.5f, p, 1000));
            }
            writePriceFile(QString::fromLatin1(symbol), bars);
        }
        open();
    }
    // Shows the host and processes pending events before StudyAdd, so the chart has its real size
    // when the study is added.
    void open()
    {
        m_host = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_host.get());
        m_chart = new NetChart(m_host.get());
        layout->addWidget(m_chart);
        m_host->resize(800, 500);
        m_host->show();
        QCoreApplication::processEvents();
        m_chart->StudyAdd();
    }
    // Destroying the host also destroys the chart it parents, which leaves m_chart dangling until
    // open() runs again.
    void TearDown() override { m_host.reset(); }

    SurfaceWidget* pic() const { return m_chart->picChart(); }
    // X of the slot slotsBack bars left of the rightmost one. With a bar spacing of 5, slotX(60)
    // is 300 pixels left of the right slot.
    int slotX(int slotsBack) const { return rightSlotX(m_chart->model().view) - slotsBack * m_chart->model().view.barSpacing; }
    std::vector<TrendLine> lines() const { return linesOf(m_chart->model().trendLines); }
    // The press, a move to the midpoint, the move to the end and the release give the chart a move
    // in between, as a real drag would.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(pic(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(pic(), (from + to) / 2);
        QTest::mouseMove(pic(), to);
        QTest::mouseRelease(pic(), Qt::LeftButton, Qt::NoModifier, to);
    }

    std::unique_ptr<QWidget> m_host;
    NetChart* m_chart = nullptr;
};

} // namespace

TEST_F(LinesPerSymbol, LinesFollowTheirSymbolAcrossARestart)
{
    m_chart->DrawChart(QStringLiteral("ORCL"));
    // One drag draws one ORCL line, and its file exists at once, without any explicit save.
    drag(QPoint(slotX(60), 20), QPoint(slotX(30), 40));
    ASSERT_EQ(lines().size(), 1u);
    const TrendLine orcl = lines().front();
    EXPECT_TRUE(QFileInfo::exists(appFolders().data + QStringLiteral("O/ORCL.lines")));

    // MSFT has no lines of its own; ORCL's are not drawn over its prices.
    m_chart->DrawChart(QStringLiteral("MSFT"));
    EXPECT_TRUE(lines().empty());
    // Adds MSFT's own line, which is restored after the reopen.
    m_chart->DrawAutoLine(60, 0, true);
    ASSERT_EQ(lines().size(), 1u);
    const TrendLine msft = lines().front();

    m_chart->DrawChart(QStringLiteral("ORCL"));
    ASSERT_EQ(lines().size(), 1u);
    expectSame(lines().front(), orcl);

    // Closed and opened again: each symbol's lines come back from its file.
    m_host.reset();
    open();
    m_chart->DrawChart(QStringLiteral("MSFT"));
    ASSERT_EQ(lines().size(), 1u);
    expectSame(lines().front(), msft);
    m_chart->DrawChart(QStringLiteral("ORCL"));
    ASSERT_EQ(lines().size(), 1u);
    expectSame(lines().front(), orcl);

    // Clearing clears the chart's symbol only.
    m_chart->ClearTrendLines();
    // With its last line gone, the symbol's file is removed rather than left empty.
    EXPECT_FALSE(QFileInfo::exists(appFolders().data + QStringLiteral("O/ORCL.lines")));
    m_chart->DrawChart(QStringLiteral("MSFT"));
    EXPECT_EQ(lines().size(), 1u);
    // None of these steps may have shown a message to the user.
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

// Only pixels in the yellow palette colour are treated as the trend line's. Every one must lie
// above the price pane's lower edge and no further right than the plot.
TEST_F(LinesPerSymbol, LinesStayInsideThePricePane)
{
    m_chart->DrawChart(QStringLiteral("ORCL"));
    const ChartView& v = m_chart->model().view;
    // A steep line down from the top of the price pane whose extension would run on
    // through the volume pane and the date axis.
    const int bottom = roundEven(v.paneEdge[1]);
    // Starts near the top and ends 20 pixels above the pane edge, 20 slots to the right, so the
    // line's extension would go below the pane.
    drag(QPoint(slotX(90), 10), QPoint(slotX(70), bottom - 20));
    ASSERT_EQ(lines().size(), 1u);
    const ColorValue yellow = qbColor(PaletteIndex::Yellow);
    const DrawingSurface& s = pic()->surface();
    int inside = 0;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (s.point(x, y) != yellow)
                continue;
            EXPECT_LT(y, bottom) << x << "," << y;
            EXPECT_LE(x, v.plotRight) << x << "," << y;
            ++inside;
        }
    }
    // Needing more than 20 yellow pixels ensures a line was drawn at all, so the bounds checks
    // cannot pass on an empty picture.
    EXPECT_GT(inside, 20);
}
