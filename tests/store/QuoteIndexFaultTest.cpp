#include "FileError.h"
#include "QuoteIndex.h"
#include "QuoteIndexTestSupport.h"
#include "StoreTestSupport.h"
#include "SystemCallFaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

const QStringList kStarting = {"BB", "DD", "FF", "HH"};

// The symbols of `index` read through a fresh handle: every one found at the record it
// was stored in, with its price, and listed in sorted order.
testing::AssertionResult holdsExactly(const QString& path, const QStringList& symbols)
{
    QuoteIndex fresh;
    if (const StoreResult opened = fresh.open(path); !opened)
        return testing::AssertionFailure() << "cannot open: " << opened.message().toStdString();
    if (const StoreResult health = fresh.health(); !health)
        return testing::AssertionFailure() << "damaged: " << health.message().toStdString();
    if (fresh.count() != symbols.size())
        return testing::AssertionFailure() << fresh.count() << " records";
    QStringList sorted = symbols;
    sorted.sort();
    if (fresh.symbols() != sorted)
        return testing::AssertionFailure() << "listed as " << fresh.symbols().join(' ').toStdString();
    for (int r = 1; r <= symbols.size(); ++r) {
        QString t = symbols[r - 1];
        if (fresh.find(t) != r)
            return testing::AssertionFailure() << t.toStdString() << " found at " << fresh.find(t);
        if (fresh.read(r).LastPrice != float(r))
            return testing::AssertionFailure() << t.toStdString() << " lost its price";
    }
    return testing::AssertionSuccess();
}

class QuoteIndexFaultTest : public ::testing::Test {
protected:
    // The starting file, written through a handle of its own: four symbols, record r
    // priced r.
    void SetUp() override
    {
        QuoteIndex writer;
        ASSERT_TRUE(writer.open(path));
        for (int r = 1; r <= kStarting.size(); ++r) {
            QuoteRecord q;
            q.Ticker = kStarting[r - 1];
            q.LastPrice = float(r);
            ASSERT_TRUE(writer.store(q, DataKind::Quote));
        }
        writer.close();
        before = readWholeFile(path);
        ASSERT_EQ(before.size(), 4 * kQuoteRecordLength);
    }

    StoreResult storeCC(QuoteIndex& index)
    {
        QuoteRecord q;
        q.Ticker = QStringLiteral("CC");
        q.LastPrice = 5;
        return index.store(q, DataKind::Quote);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Index4.dat"));
    ScopedTestEnvironment env;
    QByteArray before;
};

// Inserting CC writes its record (write 0), then the order links of positions 2, 3 and
// 4 (writes 1 to 3), one write each when the file cannot be mapped. Whichever of them
// fails, the insertion is undone: the result says why, the file is as it was, the
// handle goes on finding every symbol, and storing again completes the insertion.
TEST_F(QuoteIndexFaultTest, FailedWriteInTheMiddleOfAnInsertIsUndone)
{
    int writes = 0;
    {
        QuoteIndex index;
        ASSERT_TRUE(index.open(path));
        FileFaults count(path, INT_MAX, FileFaults::Mode::Once, EIO);
        ASSERT_TRUE(count.isArmed());
        ASSERT_TRUE(storeCC(index));
        writes = count.writes();
    }
    ASSERT_EQ(writes, 4);
    ReferenceOrder reference;
    for (const QString& t : kStarting + QStringList{"CC"})
        reference.insert(t.toLatin1());
    ASSERT_EQ(linksIn(readWholeFile(path)), reference.links) << "without faults the links go out one by one";

    for (int failing = 0; failing < writes; ++failing) {
        SCOPED_TRACE(testing::Message() << "write " << failing << " fails");
        writeWholeFile(path, before);
        env.dialogs.clear();
        QuoteIndex index;
        ASSERT_TRUE(index.open(path));
        StoreResult stored;
        {
            FileFaults faults(path, failing, FileFaults::Mode::Once, EIO);
            ASSERT_TRUE(faults.isArmed());
            stored = storeCC(index);
            EXPECT_EQ(faults.failedWrites(), 1);
        }

        EXPECT_EQ(stored.code(), StoreCode::IoError);
        EXPECT_TRUE(stored.message().contains(path)) << stored.message().toStdString();
        EXPECT_TRUE(stored.message().contains(FileError::cause(EIO))) << stored.message().toStdString();
        EXPECT_TRUE(env.dialogs.entries().isEmpty()) << "the store never shows anything";
        EXPECT_EQ(readWholeFile(path), before) << "nothing of the insertion is left in the file";
        EXPECT_TRUE(holdsExactly(path, kStarting));

        EXPECT_EQ(index.count(), 4);
        EXPECT_FALSE(index.isDamaged());
        for (int r = 1; r <= kStarting.size(); ++r) {
            QString t = kStarting[r - 1];
            EXPECT_EQ(index.find(t), r) << t.toStdString();
        }
        QString cc = QStringLiteral("CC");
        EXPECT_EQ(index.find(cc), 0);

        ASSERT_TRUE(storeCC(index)) << "the same handle stores once the disk works";
        EXPECT_EQ(linksIn(readWholeFile(path)), reference.links);
        EXPECT_TRUE(holdsExactly(path, kStarting + QStringList{"CC"}));
        QString again = QStringLiteral("CC");
        EXPECT_EQ(index.find(again), 5);
    }
}

} // namespace
