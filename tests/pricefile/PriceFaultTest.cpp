#include "PriceFile.h"
#include "PriceTestSupport.h"

#include "AppFolders.h"
#include "Dates.h"
#include "FileError.h"
#include "QuoteRecord.h"

#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>

namespace {

// ORCL's March 2004, the file every case starts from (unless it starts from nothing).
QVector<DailyBar> oldBars() { return marketBars(QStringLiteral("ORCL"), 20040301, 20040331); }

struct Scenario {
    const char* name;
    bool startWithFile;
    std::function<StoreResult()> store;
};

QuoteRecord quoteFor(const QDate& day)
{
    QuoteRecord q;
    q.Ticker = QStringLiteral("ORCL");
    q.LastTraded = toDateSerial(day, QTime(15, 0));
    q.Open = q.High = q.Low = q.LastPrice = 12.0f;
    q.Volume = 1000;
    return q;
}

const Scenario kScenarios[] = {
    {"history overlapping the end and appending past Good Friday", true,
     [] { return StoreHistory(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL"), 20040325, 20040531)); }},
    {"older history shifted in at the front", true,
     [] { return StoreHistory(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL"), 20040102, 20040305)); }},
    {"history into a new file", false,
     [] { return StoreHistory(QStringLiteral("ORCL"), marketBars(QStringLiteral("ORCL"), 20040301, 20040415)); }},
    {"a quote three weekdays after the last bar", true,
     [] {
         QuoteRecord q = quoteFor(QDate(2004, 4, 5));
         return StoreQuoteBar(q);
     }},
    {"a quote making a new file", false,
     [] {
         QuoteRecord q = quoteFor(QDate(2004, 4, 5));
         return StoreQuoteBar(q);
     }},
};

} // namespace

class PriceFaultTest : public PriceFileTest {
protected:
    QString path() const { return appFolders().data + "O/ORCL.std"; }

    // The data folder as the scenario starts: ORCL's March 2004 file, or no file.
    testing::AssertionResult prepare(bool withFile)
    {
        QDir(appFolders().data + "O").removeRecursively();
        if (withFile && !StoreHistory(QStringLiteral("ORCL"), oldBars()))
            return testing::AssertionFailure() << "the starting file could not be written";
        m_dialogs.clear();
        return testing::AssertionSuccess();
    }

    // Every bar in the file sits in the slot its date belongs to, and the file starts
    // and ends with a bar: no half-done append is left behind.
    testing::AssertionResult consistent() const
    {
        const QVector<DailyBar> slotBars = fileSlots(path());
        if (slotBars.isEmpty())
            return testing::AssertionSuccess();
        if (slotBars.first().isEmpty() || slotBars.last().isEmpty())
            return testing::AssertionFailure() << "the file starts or ends with an empty slot";
        for (int s = 0; s < slotBars.size(); ++s) {
            if (!slotBars[s].isEmpty() && SlotOffset(slotBars.first().Date, slotBars[s].Date) != s)
                return testing::AssertionFailure() << "slot " << s << " holds " << slotBars[s].Date;
        }
        return testing::AssertionSuccess();
    }

    // Every bar the file held before is still there, in the slot of its date.
    testing::AssertionResult keeps(const QVector<DailyBar>& old) const
    {
        const QVector<DailyBar> slotBars = fileSlots(path());
        if (slotBars.isEmpty())
            return testing::AssertionFailure() << "the file is gone";
        for (const DailyBar& bar : old) {
            const int s = SlotOffset(slotBars.first().Date, bar.Date);
            if (s < 0 || s >= slotBars.size())
                return testing::AssertionFailure() << bar.Date << " is outside the file";
            if (!(slotBars[s] == bar))
                return testing::AssertionFailure() << bar.Date << " changed";
        }
        return testing::AssertionSuccess();
    }
};

TEST_F(PriceFaultTest, FullDiskAtAnyWriteKeepsTheStoredBarsAndARetryCompletes)
{
    QVector<DailyBar> old = oldBars();
    for (DailyBar& b : old)
        b.Status = BarStatus::Final;

    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        ASSERT_TRUE(prepare(scenario.startWithFile));
        int writes = 0;
        {
            FailingWrites count(INT_MAX);
            ASSERT_TRUE(scenario.store());
            writes = count.attempted();
        }
        ASSERT_GT(writes, 0);
        const QByteArray complete = fileBytes(path());
        ASSERT_FALSE(complete.isEmpty());

        for (int good = 0; good < writes; ++good) {
            SCOPED_TRACE(good);
            ASSERT_TRUE(prepare(scenario.startWithFile));
            const QByteArray before = fileBytes(path());
            StoreResult failed;
            {
                FailingWrites fail(good);
                failed = scenario.store();
                EXPECT_FALSE(failed);
            }
            EXPECT_TRUE(m_dialogs.messages().isEmpty()) << "the store tells the caller, never the user";
            EXPECT_EQ(failed.code(), StoreCode::IoError);
            // The caller gets, in words, what to tell the user about the price file itself
            // (not its temporary copy) and what it still holds.
            const QString said = failed.message();
            EXPECT_TRUE(said.startsWith(QDir::toNativeSeparators(path()) + QStringLiteral(": no space left on the disk; ")))
                << said.toStdString();
            int bars = 0;
            for (const DailyBar& bar : fileSlots(path()))
                bars += bar.isEmpty() ? 0 : 1;
            const QString kept = QFileInfo::exists(path())
                ? QStringLiteral("; the price file keeps its %1, the rest of this update was not stored.")
                      .arg(bars == 1 ? QStringLiteral("1 bar") : QStringLiteral("%1 bars").arg(bars))
                : QStringLiteral("; no price file was made.");
            EXPECT_TRUE(said.endsWith(kept)) << said.toStdString();
            EXPECT_TRUE(QDir(appFolders().data + "O").entryList({QStringLiteral("*.tmp")}).isEmpty());
            if (scenario.startWithFile) {
                EXPECT_TRUE(keeps(old));
                // Nothing was lost and nothing half-done was left behind.
                EXPECT_EQ(fileBytes(path()).left(251), before.left(251));
            } else if (good == 0) {
                EXPECT_FALSE(QFileInfo::exists(path()));
            }
            EXPECT_TRUE(consistent());

            EXPECT_TRUE(scenario.store());
            EXPECT_EQ(fileBytes(path()), complete);
        }
    }
}

// Under a real file-size limit (ulimit -f) with the program's start-up setting, each
// way of writing a price file - appending in place, the first slot of a new file, the
// shifted copy renamed over the old one - sees the failed write and keeps the file's
// bars, instead of the process ending by SIGXFSZ with a file cut short. Each scenario
// runs in a child process, so the limit never reaches this one.
TEST_F(PriceFaultTest, FileSizeLimitFailsTheWriteAndKeepsTheStoredBars)
{
    QVector<DailyBar> old = oldBars();
    for (DailyBar& b : old)
        b.Status = BarStatus::Final;
    for (const Scenario& scenario : kScenarios) {
        SCOPED_TRACE(scenario.name);
        ASSERT_TRUE(prepare(scenario.startWithFile));
        const QByteArray before = fileBytes(path());
        // Room for two more slots than the file has (the update needs more), or for no
        // slot at all in a new file.
        const rlim_t room = rlim_t(before.isEmpty() ? kHeaderAreaSize : before.size() + 2 * kDailyBarSize);
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FileError::ignoreFileSizeLimitSignal();
            const rlimit limit{room, room};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(90);
            const StoreResult r = scenario.store();
            if (r.code() != StoreCode::IoError)
                ::_exit(10 + int(r.code()));
            ::_exit(r.message().contains(QStringLiteral("the file is larger than the system allows")) ? 0 : 99);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + code: not an I/O error; 99: another cause";
        if (scenario.startWithFile) {
            EXPECT_TRUE(keeps(old));
            EXPECT_TRUE(consistent());
        } else {
            EXPECT_TRUE(fileSlots(path()).isEmpty()) << "a new file is removed again";
        }
        EXPECT_FALSE(QFileInfo::exists(path() + QStringLiteral(".tmp")));
    }
}
