// Trading days read from a price file are the file's bars checked by checkBars() and
// compacted as assign() compacts them: the same days for every sound file, and for a
// damaged one the same words checkBars() has for it.

#include "MiningTestSupport.h"
#include "PriceFile.h"
#include "TradingDays.h"

#include <QFile>
#include <QtEndian>

#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using TradingDaysLoad = MiningTest;

// Weekdays from `first` on, as yyyymmdd, `count` of them.
QVector<qint32> weekdaysFrom(QDate first, int count)
{
    QVector<qint32> dates;
    for (QDate d = first; dates.size() < count; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            dates << julianOf(d);
    return dates;
}

// Bars on `dates`, oldest first, with prices that move from day to day.
QVector<DailyBar> barsOn(const QVector<qint32>& dates)
{
    QVector<DailyBar> bars;
    for (int k = 0; k < dates.size(); ++k) {
        const float p = 10 + float(k % 7);
        bars << DailyBar{dates[k], p, p + 1, p - 1, p + 0.5f, 1e5f + float(k), BarStatus::Final, 0, 0};
    }
    return bars;
}

float bitsFloat(quint32 bits)
{
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// TEST's price file as load(), both column loads and loadNewest() read it: what
// checkBars() refuses, refused with its words; what it passes, the days assign() keeps.
// One object of each for every file, as a list-wide run uses them.
void expectLoadsAsCheckBars(TradingDays& days, TradingDays& reader, DayColumns& all, DayColumns& closes)
{
    const auto sameBits = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    QVector<DailyBar> newestFirst;
    ASSERT_TRUE(LoadBars(QStringLiteral("TEST"), newestFirst));
    const StoreResult checked = checkBars(PriceFileName(QStringLiteral("TEST")), newestFirst);
    const TradingDays::Load loaded = days.load(QStringLiteral("TEST"), appFolders().data);
    // The columns, all of them or only the closes and dates, from the same file.
    EXPECT_EQ(reader.loadColumns(QStringLiteral("TEST"), appFolders().data, all), loaded);
    EXPECT_EQ(reader.error(), days.error());
    EXPECT_EQ(reader.loadColumns(QStringLiteral("TEST"), appFolders().data, closes,
                                 DayColumns::Close | DayColumns::Date),
              loaded);
    EXPECT_EQ(reader.error(), days.error());
    EXPECT_EQ(reader.loadNewest(QStringLiteral("TEST"), appFolders().data, 5), loaded);
    EXPECT_EQ(reader.error(), days.error());
    if (!checked) {
        EXPECT_EQ(loaded, TradingDays::Load::ReadError);
        EXPECT_EQ(days.error(), checked.message());
        EXPECT_EQ(days.size(), 0);
        EXPECT_EQ(all.size, 0);
        EXPECT_EQ(closes.size, 0);
        return;
    }
    ASSERT_EQ(loaded, TradingDays::Load::Loaded);
    ASSERT_EQ(all.size, days.size());
    ASSERT_EQ(closes.size, days.size());
    EXPECT_TRUE(all.pricesFinite);
    EXPECT_TRUE(sameBits(all.latestVolume, days.at(0).Volume));
    // Each day as the bars hold it, and all-zero days after the oldest.
    for (int d = 0; d < days.size() + DayColumns::kPad; ++d) {
        const DailyBar& b = days.at(d);
        EXPECT_TRUE(sameBits(all.open[d], b.Open) && sameBits(all.high[d], b.High) && sameBits(all.low[d], b.Low)
                    && sameBits(all.close[d], b.Close) && all.date[d] == b.Date)
            << "day " << d;
        EXPECT_TRUE(sameBits(closes.close[d], b.Close) && closes.date[d] == b.Date) << "day " << d;
    }
    TradingDays expected;
    expected.assign(newestFirst);
    ASSERT_EQ(days.size(), expected.size());
    // Byte for byte: a bar may hold a NaN where the file's empty slot did.
    for (int d = 0; d <= expected.last() + 1; ++d)
        EXPECT_EQ(std::memcmp(&days.at(d), &expected.at(d), sizeof(DailyBar)), 0) << "day " << d;
}

TEST_F(TradingDaysLoad, KeepsWhatCheckBarsPassesAndWordsWhatItRefuses)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const DailyBar empty{};
    struct Row {
        std::string name;
        QDate first;
        int days;
        std::function<void(QVector<DailyBar>&)> change;
        int cutBytes;
        int spareNanAt = -1;  // a slot whose spare fields are written as NaN
    };
    std::vector<Row> rows = {
        {"sound, over month ends and a leap day", QDate(2011, 12, 1), 400, nullptr, 0},
        {"century years: 1900 has no 29 February, 2000 has", QDate(1899, 12, 1), 120, nullptr, 0},
        {"the leap day of 2000", QDate(2000, 1, 3), 60, nullptr, 0},
        {"holidays, the oldest and the newest slot empty", QDate(2004, 1, 5), 60,
         [&](QVector<DailyBar>& b) { b[0] = b[17] = b[18] = b[40] = b[59] = empty; }, 0},
        {"closes of 0 and -0 dropped, the oldest kept", QDate(2004, 1, 5), 30,
         [](QVector<DailyBar>& b) { b[0].Close = 0, b[5].Close = -0.0f, b[6].Close = 0, b[29].Close = 0; }, 0},
        {"an empty slot's values are not looked at", QDate(2004, 1, 5), 30,
         [&](QVector<DailyBar>& b) { b[3] = DailyBar{0, nan, inf, -inf, 7, nan, BarStatus::Empty, 0, 0}; }, 0},
        {"every status a bar may have", QDate(2004, 1, 5), 30,
         [](QVector<DailyBar>& b) { b[2].Status = BarStatus::Provisional, b[3].Status = BarStatus::Empty; }, 0},
        {"29 February 2013", QDate(2013, 2, 1), 30, [](QVector<DailyBar>& b) { b[20].Date = 20130229; }, 0},
        {"29 February 1900", QDate(1900, 2, 1), 30, [](QVector<DailyBar>& b) { b[20].Date = 19000229; }, 0},
        {"31 April", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[21].Date = 20140431; }, 0},
        {"month 13", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[5].Date = 20141301; }, 0},
        {"day 0", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[5].Date = 20140400; }, 0},
        {"a date before year 1000", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[0].Date = 9991231; }, 0},
        {"a negative date", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[0].Date = -20140401; }, 0},
        {"a date past 9999", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[29].Date = 100000101; }, 0},
        {"two slots of one date", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[12].Date = b[11].Date; }, 0},
        {"dates out of order", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { std::swap(b[12].Date, b[13].Date); }, 0},
        {"date 0 on a final bar", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[7].Date = 0; }, 0},
        {"an empty slot with a status", QDate(2014, 4, 1), 30,
         [](QVector<DailyBar>& b) { b[7] = DailyBar{}, b[7].Status = BarStatus::Final; }, 0},
        {"status 3", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[7].Status = BarStatus(3); }, 0},
        {"status -1", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[7].Status = BarStatus(-1); }, 0},
        {"open NaN", QDate(2014, 4, 1), 30, [&](QVector<DailyBar>& b) { b[7].Open = nan; }, 0},
        {"high infinite", QDate(2014, 4, 1), 30, [&](QVector<DailyBar>& b) { b[8].High = inf; }, 0},
        {"low minus infinite", QDate(2014, 4, 1), 30, [&](QVector<DailyBar>& b) { b[9].Low = -inf; }, 0},
        {"close NaN", QDate(2014, 4, 1), 30, [&](QVector<DailyBar>& b) { b[10].Close = nan; }, 0},
        {"volume a signalling NaN", QDate(2014, 4, 1), 30,
         [](QVector<DailyBar>& b) { b[11].Volume = bitsFloat(0xff800001u); }, 0},
        {"the largest finite values", QDate(2014, 4, 1), 30,
         [](QVector<DailyBar>& b) { b[11].Volume = bitsFloat(0x7f7fffffu), b[12].Open = bitsFloat(0xff7fffffu); }, 0},
        {"the oldest slot damaged", QDate(2014, 4, 1), 30, [&](QVector<DailyBar>& b) { b[0].High = nan; }, 0},
        {"the newest slot damaged", QDate(2014, 4, 1), 30, [](QVector<DailyBar>& b) { b[29].Date = 20140532; }, 0},
        {"the newest slot cut short", QDate(2014, 4, 1), 30, nullptr, 20},
        {"a single slot", QDate(2014, 4, 1), 1, nullptr, 0},
        {"a single slot dated the 15th of no month", QDate(2014, 4, 1), 1, [](QVector<DailyBar>& b) { b[0].Date = 15; }, 0},
        {"two months without a trading day", QDate(2014, 4, 1), 30,
         [](QVector<DailyBar>& b) {
             for (int k = 10; k < b.size(); ++k)
                 b[k].Date += 200;
         },
         0},
        {"twenty years, a holiday now and then", QDate(1994, 1, 3), 5200,
         [&](QVector<DailyBar>& b) {
             for (int k = 3; k < b.size(); k += 37)
                 b[k] = empty;
         },
         0},
        {"from January of the year 1000", QDate(1000, 1, 1), 60, nullptr, 0},
        {"December of the year 999 before it", QDate(999, 12, 1), 60, nullptr, 0},
        {"no slot", QDate(2014, 4, 1), 0, nullptr, 0},
        {"four prices at the largest finite value", QDate(2014, 4, 1), 30,
         [](QVector<DailyBar>& b) {
             const float most = std::numeric_limits<float>::max();
             b[13].Open = b[13].High = b[13].Low = b[13].Close = most;
             b[14].Volume = most, b[14].Close = -most;
         },
         0},
    };
    // A price that is not a finite number in each field, and spare fields that are not
    // numbers, in each of four slots after each other: every place a slot may have among
    // slots read four at a time.
    const float kNotFinite[] = {nan, inf, -inf, bitsFloat(0x7f800001u)};
    const std::pair<const char*, float DailyBar::*> kPrices[] = {
        {"open", &DailyBar::Open}, {"high", &DailyBar::High}, {"low", &DailyBar::Low},
        {"close", &DailyBar::Close}, {"volume", &DailyBar::Volume}};
    for (int at = 12; at < 16; ++at) {
        for (const auto& [name, price] : kPrices) {
            const float value = kNotFinite[at % 4];
            rows.push_back({std::string(name) + " not finite in slot " + std::to_string(at), QDate(2014, 4, 1), 40,
                            [=](QVector<DailyBar>& b) { b[at].*price = value; }, 0});
        }
        rows.push_back({"spare fields NaN in slot " + std::to_string(at), QDate(2014, 4, 1), 40, nullptr, 0, at});
    }
    TradingDays days;  // one object for every file, as a list-wide run uses it
    TradingDays reader;
    DayColumns all;
    DayColumns closes;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QVector<DailyBar> bars = barsOn(weekdaysFrom(row.first, row.days));
        if (row.change)
            row.change(bars);
        writeSlots(QStringLiteral("TEST"), bars, row.cutBytes);
        if (row.spareNanAt >= 0) {
            QFile file(PriceFileName(QStringLiteral("TEST")));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(kHeaderAreaSize + qint64(row.spareNanAt) * kDailyBarSize + offsetof(DailyBar, Spare1)));
            char spares[8];
            qToLittleEndian<quint32>(0x7fc00000u, spares);
            qToLittleEndian<quint32>(0xffc00000u, spares + 4);
            ASSERT_EQ(file.write(spares, sizeof spares), qint64(sizeof spares));
        }

        expectLoadsAsCheckBars(days, reader, all, closes);
    }
}

// Files of every length, with holidays, days without a close and now and then a fault
// of any kind anywhere: the same outcome as checkBars() for each of them.
TEST_F(TradingDaysLoad, AgreesWithCheckBarsOnFilesWithRandomFaults)
{
    std::mt19937 random(20141231);
    const auto below = [&](int n) { return int(random() % quint32(n)); };
    const float kOdd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), -0.0f};
    TradingDays days;
    TradingDays reader;
    DayColumns all;
    DayColumns closes;
    int refused = 0;
    for (int file = 0; file < 400; ++file) {
        QVector<DailyBar> bars = barsOn(weekdaysFrom(QDate(1998 + below(20), 1 + below(12), 1 + below(28)), 1 + below(70)));
        for (DailyBar& b : bars) {
            if (below(12) == 0)
                b = DailyBar{};
            else if (below(15) == 0)
                b.Close = below(2) == 0 ? 0.0f : -0.0f;
            else if (below(25) == 0)
                b.Date += 100 * (1 + below(3));  // a month or more without a day
        }
        const int faults = below(3);
        for (int f = 0; f < faults; ++f) {
            DailyBar& b = bars[below(int(bars.size()))];
            const float odd = kOdd[below(5)];
            switch (below(8)) {
            case 0: b.Open = odd; break;
            case 1: b.High = odd; break;
            case 2: b.Low = odd; break;
            case 3: b.Close = odd; break;
            case 4: b.Volume = odd; break;
            case 5: b.Status = BarStatus(below(5) - 1); break;
            case 6: b.Date += below(3) - 1; break;
            default: std::swap(b, bars[below(int(bars.size()))]); break;
            }
        }
        SCOPED_TRACE(file);
        writeSlots(QStringLiteral("TEST"), bars);
        expectLoadsAsCheckBars(days, reader, all, closes);
        refused += days.error().isEmpty() ? 0 : 1;
    }
    // Both kinds of file, many of each.
    EXPECT_GT(refused, 50);
    EXPECT_LT(refused, 350);
}

} // namespace
