/*
 * Keeps a fixed ring of kSize entries. add first rejects a duplicate, checking every non-free
 * entry, and only then writes at m_nextReq. The remaining methods scan all entries by status, and
 * none of them moves m_nextReq.
 */
#include "RequestQueue.h"

RequestQueue::AddResult RequestQueue::add(const DownloadRequest& req)
{
    for (const DownloadRequest& e : m_entries) {
        if (e.Status != RequestStatus::Free && e.Ticker == req.Ticker && e.Type == req.Type)
            return AddResult::Duplicate;
    }
    DownloadRequest& target = m_entries[std::size_t(m_nextReq)];
    // A Busy result leaves m_nextReq where it is, so every later add tries the same slot until
    // that entry is freed or falls back to Queued.
    if (target.Status > RequestStatus::Queued)
        return AddResult::Busy;
    target = req;
    target.Status = RequestStatus::Queued;
    // Pre-incremented, so the first request gets serial 1 and no added request has serial 0.
    target.Serial = ++m_serial;
    // Example: with m_nextReq at 20, it becomes (20 + 1) % 21 = 0.
    m_nextReq = (m_nextReq + 1) % kSize;
    return AddResult::Added;
}

void RequestQueue::clear()
{
    for (DownloadRequest& e : m_entries)
        e.Status = RequestStatus::Free;
}

int RequestQueue::cancelFor(const QString& ticker)
{
    int freed = 0;
    for (DownloadRequest& e : m_entries) {
        if (e.Status != RequestStatus::Free && e.Ticker == ticker) {
            e.Status = RequestStatus::Free;
            ++freed;
        }
    }
    return freed;
}

int RequestQueue::firstQueued() const
{
    for (int i = 0; i < kSize; ++i) {
        if (m_entries[std::size_t(i)].Status == RequestStatus::Queued)
            return i;
    }
    return -1;
}

int RequestQueue::queued() const
{
    int n = 0;
    for (const DownloadRequest& e : m_entries)
        n += e.Status == RequestStatus::Queued;
    return n;
}

bool RequestQueue::hasRoomFor(int n) const
{
    // The wrapping scan below would visit a slot twice for n above kSize. An n of 0 or less checks
    // nothing and gives true.
    if (n > kSize)
        return false;
    // This wraps the same way add does. With m_nextReq at 19 and n at 3, it checks 19, 20 and 0.
    for (int i = 0; i < n; ++i) {
        if (m_entries[std::size_t((m_nextReq + i) % kSize)].Status != RequestStatus::Free)
            return false;
    }
    return true;
}

int RequestQueue::used() const
{
    int n = 0;
    for (const DownloadRequest& e : m_entries)
        n += e.Status != RequestStatus::Free;
    return n;
}
