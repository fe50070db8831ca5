#include "PriceFile.h"

#include "Dates.h"
#include "FileError.h"
#include "PriceFileInternal.h"
#include "PriceFileLock.h"
#include "QuoteIndex.h"
#include "QuoteRecord.h"
#include "RecordFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Writes `bytes` (whole slots) from slot 0 of `path` on, creating the file when missing.
// On failure the file is put back as it was (removed again when this call created it).
StoreResult writeFirstSlots(const QString& path, const QByteArray& bytes)
{
    const QFileInfo before(path);
    const bool existed = before.isFile();
    const qint64 oldSize = existed ? before.size() : 0;
    QString cause;
    auto file = OpenPriceFile(path, &cause);
    if (!file)
        return pricefile::ioFailure(path, cause);
    if (file->writeRecords(kFirstSlotRecord, bytes)) {
        file->close();
        return {};
    }
    cause = file->errorCause();
    file->close();
    QString undoCause;
    if (existed ? !QFile::resize(path, oldSize) : !pricefile::removeFile(path, &undoCause))
        cause += QStringLiteral("; the file could not be put back as it was%1")
                     .arg(undoCause.isEmpty() ? QString() : QStringLiteral(": ") + undoCause);
    return pricefile::ioFailure(path, cause);
}

StoreResult refused(const QString& ticker)
{
    return StoreResult::failed(StoreCode::Refused, refusedSymbolMessage(ticker));
}

} // namespace

StoreResult StoreHistory(const QString& symbol, QVector<DailyBar> bars, double today)
{
    const QString ticker = symbol.trimmed();
    if (!checkSymbol(ticker).isEmpty())
        return refused(ticker);
    if (bars.isEmpty())
        return {};
    const PriceFileLock hold(ticker);
    for (DailyBar& bar : bars) {
        if (!isValidBarDate(bar.Date))
            return StoreResult::failed(StoreCode::Refused,
                                       QStringLiteral("%1: the bar date %2 is not a date; no bar was stored.").arg(ticker).arg(bar.Date));
        bar.Status = BarStatus::Final;
    }
    QString path;
    if (StoreResult made = MakePriceFileName(ticker, path); !made)
        return made;

    PriceFileInfo info = GetFileInfo(ticker);
    if (!info.Error.isEmpty())
        return pricefile::ioFailure(path, info.Error);
    if (info.Count < 1) {
        // A file without bars takes the reply's slots in one write.
        if (StoreResult written = writeFirstSlots(path, SlotsOfNewFile(bars)); !written)
            return written;
        return WriteHeader(path, today);
    }
    // The reply is merged in memory, slot for slot as merging its bars one by one would
    // leave the file, and written in one piece: a back-fill of years is then one read
    // and one write rather than a read and a write per bar.
    StoreResult merged = MergeBars(info, bars);
    ClosePriceFile(info);
    if (!merged)
        return merged;
    return WriteHeader(path, today);
}

StoreResult StoreQuoteBar(QuoteRecord& quote)
{
    quote.Ticker = quote.Ticker.trimmed();
    const QString ticker = quote.Ticker;
    if (!checkSymbol(ticker).isEmpty())
        return refused(ticker);
    // A quote without a usable trade date has no bar to give: nothing to store is no failure.
    if (quote.LastTraded <= 0)
        return {};
    DailyBar bar;
    bar.Date = DateToJulian(quote.LastTraded);
    bar.Open = quote.Open;
    bar.High = quote.High;
    bar.Low = quote.Low;
    bar.Close = quote.LastPrice;
    bar.Volume = quote.Volume;
    bar.Status = BarStatus::Provisional;
    if (!isValidBarDate(bar.Date))
        return {};

    const PriceFileLock hold(ticker);
    PriceFileInfo info = GetFileInfo(ticker);
    if (!info.Error.isEmpty())
        return pricefile::ioFailure(info.Path, info.Error);
    // No file, or one without an anchor (slots 0 to 2 empty): the quote's bar becomes
    // slot 0 and every later slot stays as it is.
    if (!info.FileNumber) {
        QString path;
        if (StoreResult made = MakePriceFileName(ticker, path); !made)
            return made;
        return writeFirstSlots(path, encodeBar(bar));
    }
    StoreResult merged = MergeBar(info, bar);
    ClosePriceFile(info);
    return merged;
}

StoreResult DeleteSymbolData(const QString& symbol)
{
    const QString ticker = symbol.trimmed();
    if (ticker.isEmpty())
        return StoreResult::failed(StoreCode::Refused, refusedSymbolMessage(ticker));
    // A symbol that cannot have a price file has only its quote record to forget.
    const QString path = PriceFileName(ticker);
    if (!path.isEmpty()) {
        pricefile::cancelRequestsFor(ticker);
        const PriceFileLock hold(ticker);
        QString cause;
        if (!pricefile::removeFile(path, &cause))
            return StoreResult::failed(StoreCode::IoError,
                                       QStringLiteral("The price file cannot be deleted: %1; it keeps its data.")
                                           .arg(FileError::text(path, cause)),
                                       path, cause, QStringLiteral("it keeps its data"));
    }
    return ResetQuote(ticker);
}
