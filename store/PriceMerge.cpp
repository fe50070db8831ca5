#include "PriceFile.h"

#include "Dates.h"
#include "FileReplace.h"
#include "Format.h"
#include "PriceFileInternal.h"
#include "RecordFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const QByteArray& emptyRecord()
{
    static const QByteArray zeros(kDailyBarSize, '\0');
    return zeros;
}

// A file without an anchor: nothing is written, and what becomes of the file is the
// caller's decision.
StoreResult damagedFile(PriceFileInfo& info)
{
    ClosePriceFile(info);
    return StoreResult::failed(StoreCode::Damaged, info.Path + QStringLiteral(" is corupt"), info.Path,
                               QStringLiteral("the file has no first date"), QStringLiteral("the file was not changed"));
}

// Why the merge failed; `cause` in FileError's words.
StoreResult failed(PriceFileInfo& info, const QString& cause) { return pricefile::ioFailure(info.Path, cause); }

// Writes the bar into slot info.Offset of a slot that exists, by the status rules.
StoreResult mergeInside(PriceFileInfo& info, const DailyBar& bar)
{
    RecordFile& file = *info.FileNumber;
    const qint64 record = info.FirstRecord + info.Offset;
    QByteArray old;
    if (!file.read(record, old))
        return failed(info, file.errorCause());
    const BarStatus oldStatus = decodeBar(old).Status;
    switch (oldStatus) {
    case BarStatus::Empty:
    case BarStatus::Provisional:
        break;
    case BarStatus::Final:
        if (bar.Status == BarStatus::Provisional)
            return StoreResult::keptAsIs(info.Path);
        break;
    default:
        return StoreResult::failed(StoreCode::Refused,
                                   QStringLiteral("dont know how to merge original status = %1").arg(qToUnderlying(oldStatus)),
                                   info.Path);
    }
    if (!file.write(record, encodeBar(bar)))
        return failed(info, file.errorCause());
    if (info.Offset == info.LastIndex)
        info.LastDate = bar.Date;
    return {};
}

// Appends empty slots up to info.Offset and the bar in it. On failure the file is cut
// back to its old length, so it holds exactly what it held before.
StoreResult mergeAfter(PriceFileInfo& info, const DailyBar& bar)
{
    RecordFile& file = *info.FileNumber;
    const qint64 oldSize = file.size();
    const bool ok = FillEmptyBars(info.FirstRecord + info.LastIndex + 1, info.FirstRecord + info.Offset - 1, file)
        && file.write(info.FirstRecord + info.Offset, encodeBar(bar));
    if (!ok) {
        QString cause = file.errorCause();
        ClosePriceFile(info);
        if (!QFile::resize(info.Path, oldSize))
            cause += QStringLiteral("; the file could not be cut back to its %1 bytes").arg(oldSize);
        return failed(info, cause);
    }
    const int added = info.Offset - info.Count + 1;
    info.Count += added;
    info.LastIndex += added;
    info.LastDate = bar.Date;
    return {};
}

// The header area and the info.Count slots of the open file, in one read; a last slot
// cut short reads as if padded with zeros.
StoreResult readHeaderAndSlots(PriceFileInfo& info, QByteArray& bytes)
{
    if (!info.FileNumber->readBytes(0, kHeaderAreaSize + qint64(info.Count) * kDailyBarSize, bytes))
        return failed(info, info.FileNumber->errorCause());
    return {};
}

// Writes `image` (the header area and every slot) as the new content of info's file:
// beside it, then renamed over it, so that a failure leaves the old file as it was.
// The file is open again afterwards, anchored at `anchor`.
StoreResult replaceFile(PriceFileInfo& info, const QByteArray& image, qint32 anchor)
{
    const QString tmpPath = FileReplace::temporaryPath(info.Path);
    QString staleCause;
    if (!pricefile::removeFile(tmpPath, &staleCause))
        return failed(info, QStringLiteral("an old temporary copy cannot be removed: %1").arg(staleCause));
    auto tmp = pricefile::newRecordFile();
    if (!tmp->open(tmpPath, int(image.size())) || !tmp->write(1, image)) {
        // Said of the price file itself: its new copy is the program's own business.
        QString cause = tmp->errorCause();
        tmp->close();
        QString leftCause;
        if (!pricefile::removeFile(tmpPath, &leftCause))
            cause += QStringLiteral("; its temporary copy %1 stays: %2").arg(tmpPath, leftCause);
        return failed(info, cause);
    }
    tmp->close();

    info.FileNumber->close();
    if (QString cause; !FileReplace::commit(tmpPath, info.Path, &cause)) {
        info.FileNumber = OpenPriceFile(info.Path);
        return failed(info, cause);
    }
    const int count = int((image.size() - kHeaderAreaSize) / kDailyBarSize);
    info.Count = count;
    info.LastIndex = count - 1;
    info.FirstDate = anchor;
    info.LastDate = decodeBar(image.constData() + image.size() - kDailyBarSize).Date;
    QString cause;
    info.FileNumber = OpenPriceFile(info.Path, &cause);
    if (!info.FileNumber)
        return failed(info, cause);
    return {};
}

// The slots placeBars wrote, first to last; last < first when none.
struct SlotWrites {
    int first = std::numeric_limits<int>::max();
    int last = -1;
};

// Places `bars`, in order, into `slots` (whole slots, slot 0 dated `anchor`, which
// no bar lies before) by MergeBar's rules: a bar after the last slot appends empty
// slots up to its own; into a slot that holds a bar, a final bar replaces a final or a
// provisional one, a provisional bar replaces only a provisional one, and a slot of an
// unknown status is left alone.
SlotWrites placeBars(QByteArray& slotBytes, qint32 anchor, const QVector<DailyBar>& bars)
{
    SlotWrites writes;
    for (const DailyBar& bar : bars) {
        const int slot = SlotOffset(anchor, bar.Date);
        const qsizetype at = qsizetype(slot) * kDailyBarSize;
        if (at >= slotBytes.size()) {
            writes.first = std::min(writes.first, int(slotBytes.size() / kDailyBarSize));
            slotBytes.resize(at + kDailyBarSize, '\0');
        } else {
            switch (decodeBar(slotBytes.constData() + at).Status) {
            case BarStatus::Empty:
            case BarStatus::Provisional:
                break;
            case BarStatus::Final:
                if (bar.Status == BarStatus::Provisional)
                    continue;
                break;
            default:
                continue;
            }
            writes.first = std::min(writes.first, slot);
        }
        writes.last = std::max(writes.last, slot);
        encodeBar(bar, slotBytes.data() + at);
    }
    return writes;
}

} // namespace

PriceFileInfo GetFileInfo(const QString& symbol)
{
    PriceFileInfo info;
    info.Path = PriceFileName(symbol);
    if (info.Path.isEmpty())
        return info;
    const qint64 length = QFileInfo(info.Path).size();
    info.FirstRecord = kFirstSlotRecord;
    info.LastIndex = int(roundHalfEven(double(length) / kDailyBarSize)) - kFirstSlotRecord;
    info.Count = countBarsForLength(length);
    if (info.Count < 1) {
        info.Count = 0;
        return info;
    }
    info.FileNumber = OpenPriceFile(info.Path, &info.Error);
    if (!info.FileNumber)
        return info;

    // Slot 0 holds the anchor; should it be empty, a bar in slot 1 or 2 still fixes it.
    for (int slot = 0; slot < 3 && info.FirstDate == 0; ++slot) {
        QByteArray record;
        if (!info.FileNumber->read(info.FirstRecord + slot, record)) {
            info.Error = info.FileNumber->errorCause();
            ClosePriceFile(info);
            return info;
        }
        const qint32 date = decodeBar(record).Date;
        if (date != 0)
            info.FirstDate = slot == 0 ? date : AddWeekdaysJulian(date, -slot);
    }
    if (info.FirstDate == 0) {
        ClosePriceFile(info);
        info.Damaged = true;
        return info;
    }
    QByteArray last;
    if (!info.FileNumber->read(info.FirstRecord + info.LastIndex, last)) {
        info.Error = info.FileNumber->errorCause();
        ClosePriceFile(info);
        return info;
    }
    info.LastDate = decodeBar(last).Date;
    return info;
}

void ClosePriceFile(PriceFileInfo& info)
{
    if (info.FileNumber)
        info.FileNumber->close();
    info.FileNumber.reset();
}

BarPlace ClassifyBar(PriceFileInfo& info, qint32 date)
{
    info.Offset = SlotOffset(info.FirstDate, date);
    if (info.Offset < 0)
        return BarPlace::BeforeFirst;
    if (info.Offset > info.LastIndex)
        return BarPlace::AfterLast;
    return BarPlace::InsideFile;
}

StoreResult MergeBar(PriceFileInfo& info, const DailyBar& bar)
{
    if (info.Path.isEmpty())
        return StoreResult::failed(StoreCode::NotFound,
                                   QStringLiteral("There is no price file to store the bar of %1 in.").arg(bar.Date));
    if (info.Damaged || (info.FileNumber && !isValidBarDate(info.FirstDate)))
        return damagedFile(info);
    if (!info.FileNumber)
        return failed(info, QStringLiteral("the file is not open"));
    if (!isValidBarDate(bar.Date))
        return StoreResult::failed(StoreCode::Refused,
                                   QStringLiteral("%1: the bar date %2 is not a date; the bar was not stored.")
                                       .arg(info.Path)
                                       .arg(bar.Date),
                                   info.Path);
    switch (ClassifyBar(info, bar.Date)) {
    case BarPlace::BeforeFirst:
        return ShiftBars(info, -info.Offset, bar);
    case BarPlace::InsideFile:
        return mergeInside(info, bar);
    default:
        return mergeAfter(info, bar);
    }
}

StoreResult ShiftBars(PriceFileInfo& info, int n, const DailyBar& front)
{
    if (!info.FileNumber)
        return failed(info, QStringLiteral("the file is not open"));
    if (n < 1)
        return StoreResult::failed(StoreCode::Refused, QStringLiteral("%1: no slot to shift by.").arg(info.Path), info.Path);
    QByteArray bytes;
    if (StoreResult read = readHeaderAndSlots(info, bytes); !read)
        return read;

    // The new file: the old header area, the front bar, n - 1 empty slots, the old slots.
    const qsizetype oldSlotBytes = qsizetype(info.Count) * kDailyBarSize;
    QByteArray image(kHeaderAreaSize + oldSlotBytes + qsizetype(n) * kDailyBarSize, '\0');
    std::memcpy(image.data(), bytes.constData(), kHeaderAreaSize);
    encodeBar(front, image.data() + kHeaderAreaSize);
    std::memcpy(image.data() + kHeaderAreaSize + qsizetype(n) * kDailyBarSize, bytes.constData() + kHeaderAreaSize,
                oldSlotBytes);
    return replaceFile(info, image, front.Date);
}

StoreResult MergeBars(PriceFileInfo& info, const QVector<DailyBar>& bars)
{
    if (info.Path.isEmpty())
        return StoreResult::failed(StoreCode::NotFound, QStringLiteral("There is no price file to store the bars in."));
    if (info.Damaged || (info.FileNumber && !isValidBarDate(info.FirstDate)))
        return damagedFile(info);
    if (!info.FileNumber)
        return failed(info, QStringLiteral("the file is not open"));
    for (const DailyBar& bar : bars) {
        if (!isValidBarDate(bar.Date))
            return StoreResult::failed(StoreCode::Refused,
                                       QStringLiteral("%1: the bar date %2 is not a date; no bar was stored.")
                                           .arg(info.Path)
                                           .arg(bar.Date),
                                       info.Path);
    }
    if (bars.isEmpty())
        return {};

    QByteArray bytes;
    if (StoreResult read = readHeaderAndSlots(info, bytes); !read)
        return read;
    // The anchor the bars leave: a bar before the anchor of its moment becomes the new
    // anchor, as MergeBar's shift makes it.
    qint32 anchor = info.FirstDate;
    for (const DailyBar& bar : bars) {
        if (SlotOffset(anchor, bar.Date) < 0)
            anchor = bar.Date;
    }
    const int shift = SlotOffset(anchor, info.FirstDate);
    QByteArray slotBytes(qsizetype(shift) * kDailyBarSize, '\0');
    slotBytes.append(bytes.constData() + kHeaderAreaSize, qsizetype(info.Count) * kDailyBarSize);
    const SlotWrites writes = placeBars(slotBytes, anchor, bars);

    const int oldCount = info.Count;
    const int count = int(slotBytes.size() / kDailyBarSize);
    if (shift > 0) {
        QByteArray image = bytes.left(kHeaderAreaSize);
        image += slotBytes;
        return replaceFile(info, image, anchor);
    }
    if (writes.last < writes.first)
        return {};
    RecordFile& file = *info.FileNumber;
    const qint64 oldSize = file.size();
    const QByteArray written = slotBytes.mid(qsizetype(writes.first) * kDailyBarSize,
                                         qsizetype(writes.last - writes.first + 1) * kDailyBarSize);
    if (!file.writeRecords(info.FirstRecord + writes.first, written)) {
        QString cause = file.errorCause();
        if (count > oldCount) {
            // The file is cut back to its old length: no half-written slot stays past it.
            ClosePriceFile(info);
            if (!QFile::resize(info.Path, oldSize))
                cause += QStringLiteral("; the file could not be cut back to its %1 bytes").arg(oldSize);
        }
        return failed(info, cause);
    }
    info.Count = count;
    info.LastIndex = count - 1;
    info.LastDate = decodeBar(slotBytes.constData() + qsizetype(count - 1) * kDailyBarSize).Date;
    return {};
}

QByteArray SlotsOfNewFile(const QVector<DailyBar>& bars)
{
    if (bars.isEmpty())
        return {};
    qint32 anchor = bars.first().Date;
    for (const DailyBar& bar : bars) {
        if (SlotOffset(anchor, bar.Date) < 0)
            anchor = bar.Date;
    }
    QByteArray slotBytes;
    const SlotWrites writes = placeBars(slotBytes, anchor, bars);
    Q_UNUSED(writes);
    return slotBytes;
}

bool FillEmptyBars(qint64 from, qint64 to, RecordFile& file)
{
    for (qint64 record = from; record <= to; ++record) {
        if (!file.write(record, emptyRecord()))
            return false;
    }
    return true;
}
