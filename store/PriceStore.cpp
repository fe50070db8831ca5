#include "PriceFile.h"

#include "Dialogs.h"
#include "Dates.h"
#include "FileError.h"
#include "PriceFileInternal.h"
#include "QuoteIndex.h"
#include "QuoteRecord.h"
#include "RecordFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Tells the user `message` and gives it back as the failure.
StoreStatus failed(const QString& message)
{
    dialogs().message(message);
    return StoreStatus::failed(message);
}

// The folder of an accepted symbol could not be made (MakePriceFileName told the user).
StoreStatus noFolder(const QString& ticker)
{
    return StoreStatus::failed(QStringLiteral("Cannot create the folder %1.").arg(PriceFolder(ticker)));
}

// Writes `bar` into slot 0 of `path`, creating the file when missing. On failure
// the file is put back as it was (removed again when this call created it).
StoreStatus writeFirstSlot(const QString& path, const DailyBar& bar)
{
    const QFileInfo before(path);
    const bool existed = before.isFile();
    const qint64 oldSize = existed ? before.size() : 0;
    QString cause;
    auto file = OpenPriceFile(path, &cause);
    if (!file)
        return failed(pricefile::ioFailureMessage(path, cause));
    if (file->write(kFirstSlotRecord, encodeBar(bar)) && file->flush()) {
        file->close();
        return {};
    }
    cause = file->errorCause();
    file->close();
    if (existed)
        QFile::resize(path, oldSize);
    else
        pricefile::removeFile(path);
    return failed(pricefile::ioFailureMessage(path, cause));
}

} // namespace

StoreStatus StoreHistory(const QString& symbol, QVector<DailyBar> bars)
{
    const QString ticker = symbol.trimmed();
    if (!checkSymbol(ticker).isEmpty())
        return failed(refusedSymbolMessage(ticker));
    if (bars.isEmpty())
        return {};
    for (DailyBar& bar : bars) {
        if (!isValidBarDate(bar.Date))
            return failed(QStringLiteral("%1: the bar date %2 is not a date; no bar was stored.").arg(ticker).arg(bar.Date));
        bar.Status = BarStatus::Final;
    }
    const QString path = MakePriceFileName(ticker);
    if (path.isEmpty())
        return noFolder(ticker);

    PriceFileInfo info = GetFileInfo(ticker);
    qsizetype next = 0;
    if (info.Error.isEmpty() && info.Count < 1) {
        if (StoreStatus first = writeFirstSlot(path, bars.first()); !first)
            return first;
        info = GetFileInfo(ticker);
        next = 1;
    }
    if (!info.Error.isEmpty())
        return failed(pricefile::ioFailureMessage(path, info.Error));
    for (; next < bars.size(); ++next) {
        const MergeResult result = MergeBar(info, bars.at(next));
        if (result == MergeResult::Failed || result == MergeResult::Deleted) {
            ClosePriceFile(info);
            return StoreStatus::failed(info.Message);
        }
    }
    ClosePriceFile(info);
    return WriteHeader(path);
}

StoreStatus StoreQuoteBar(QuoteRecord& quote)
{
    quote.Ticker = quote.Ticker.trimmed();
    const QString ticker = quote.Ticker;
    if (!checkSymbol(ticker).isEmpty())
        return failed(refusedSymbolMessage(ticker));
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

    PriceFileInfo info = GetFileInfo(ticker);
    if (!info.Error.isEmpty())
        return failed(pricefile::ioFailureMessage(info.Path, info.Error));
    if (!info.FileNumber) {
        const QString path = MakePriceFileName(ticker);
        return path.isEmpty() ? noFolder(ticker) : writeFirstSlot(path, bar);
    }
    const MergeResult result = MergeBar(info, bar);
    ClosePriceFile(info);
    if (result == MergeResult::Stored || result == MergeResult::Kept)
        return {};
    return StoreStatus::failed(info.Message);
}

bool DeleteSymbolData(const QString& symbol)
{
    const QString ticker = symbol.trimmed();
    if (ticker.isEmpty())
        return false;
    // A symbol that cannot have a price file has only its quote record to forget.
    const QString path = PriceFileName(ticker);
    if (!path.isEmpty()) {
        pricefile::cancelRequestsFor(ticker);
        QString cause;
        if (!pricefile::removeFile(path, &cause)) {
            dialogs().message(QStringLiteral("The price file cannot be deleted: %1; it keeps its data.")
                                  .arg(FileError::text(path, cause)));
            return false;
        }
    }
    ResetQuote(ticker);
    return true;
}
