/*
 * Tests the fixed ring of download requests. It covers duplicate detection by exact ticker and
 * type over queued and started entries, and overwriting when the ring is full. It also covers
 * serial numbering, the search for the first queued entry, and cancellation by ticker.
 */
#include "NetTestSupport.h"
#include "RequestQueue.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestQueue, DuplicatesAreDroppedByTickerAndType)
{
    RequestQueue q;
    EXPECT_EQ(q.add(request(DataKind::Quote, "MSFT")), RequestQueue::AddResult::Added);
    EXPECT_EQ(q.add(request(DataKind::Quote, "MSFT")), RequestQueue::AddResult::Duplicate);
    EXPECT_EQ(q.add(request(DataKind::History, "MSFT")), RequestQueue::AddResult::Added);
    EXPECT_EQ(q.add(request(DataKind::Quote, "msft")), RequestQueue::AddResult::Added) << "case matters";
    EXPECT_EQ(q.used(), 3);

    // Status is set directly through at() to put an entry into a state the downloader would
    // otherwise set.
    q.at(0).Status = RequestStatus::Started;
    EXPECT_EQ(q.add(request(DataKind::Quote, "MSFT")), RequestQueue::AddResult::Duplicate)
        << "a started request counts as well";
    q.at(0).Status = RequestStatus::Free;
    EXPECT_EQ(q.add(request(DataKind::Quote, "MSFT")), RequestQueue::AddResult::Added);
}

TEST(RequestQueue, RingOverwritesQueuedButNeverStartedEntries)
{
    RequestQueue q;
    // Filling all kSize slots brings nextReq back to 0, so the next add lands on the oldest slot
    // if that slot is only queued.
    for (int i = 0; i < RequestQueue::kSize; ++i)
        ASSERT_EQ(q.add(request(DataKind::Quote, QString("S%1").arg(i))), RequestQueue::AddResult::Added);
    EXPECT_EQ(q.nextReq(), 0);

    EXPECT_EQ(q.add(request(DataKind::Quote, "NEW")), RequestQueue::AddResult::Added);
    EXPECT_EQ(q.at(0).Ticker, "NEW") << "the 22nd overwrites a still queued entry 0";
    EXPECT_EQ(q.nextReq(), 1);

    // A started or processing entry is never overwritten. The add is refused as Busy, and nextReq
    // stays where it was.
    q.at(1).Status = RequestStatus::Started;
    EXPECT_EQ(q.add(request(DataKind::Quote, "LATE")), RequestQueue::AddResult::Busy);
    EXPECT_EQ(q.at(1).Ticker, "S1");
    EXPECT_EQ(q.nextReq(), 1) << "a dropped request does not move the ring";
    q.at(1).Status = RequestStatus::Processing;
    EXPECT_EQ(q.add(request(DataKind::Quote, "LATE")), RequestQueue::AddResult::Busy);
}

TEST(RequestQueue, CopyKeepsRetriesAndGetsNewSerial)
{
    RequestQueue q;
    q.add(request(DataKind::History, "ORCL", 0, 3));
    EXPECT_EQ(q.at(0).Retries, 3);
    EXPECT_EQ(q.at(0).Status, RequestStatus::Queued);
    const quint64 first = q.at(0).Serial;
    // Freeing slot 0 lets the same ticker and type in again. The ring has moved on, so the copy
    // goes to slot 1 with a larger Serial.
    q.at(0).Status = RequestStatus::Free;
    q.add(request(DataKind::History, "ORCL", 0, 4));
    EXPECT_GT(q.at(1).Serial, first);
}

TEST(RequestQueue, StartsInIndexOrderAndCancels)
{
    RequestQueue q;
    EXPECT_EQ(q.firstQueued(), -1);
    for (const char* t : {"A", "B", "C"})
        q.add(request(DataKind::Quote, t));
    q.at(0).Status = RequestStatus::Started;
    EXPECT_EQ(q.firstQueued(), 1);
    // The history request for A lands in slot 3. cancelFor then frees the started quote in slot 0
    // and this queued history, and returns 2.
    q.add(request(DataKind::History, "A"));

    EXPECT_EQ(q.cancelFor("A"), 2) << "queued and started alike";
    EXPECT_EQ(q.at(0).Status, RequestStatus::Free);
    EXPECT_EQ(q.at(3).Status, RequestStatus::Free);
    EXPECT_EQ(q.used(), 2);
    q.clear();
    EXPECT_EQ(q.used(), 0);
}

} // namespace
