#pragma once

#include "DailyBar.h"
#include "StoreResult.h"
#include "SymbolRule.h"

#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class RecordFile;
struct QuoteRecord;

// Price files: one per symbol, <data folder>/<first character, upper case>/<symbol>.std,
// read and written as numbered 36-byte records.
//
//   bytes 0-250        header record (251 bytes, all zero except the two fields below)
//     at 100           i32  day of the last stored history download, yyyymmdd
//     at 110           f64  the same day as a day serial (days since 30 December 1899)
//   bytes 251-431      zero
//   byte 432 + 36 k    slot k, a DailyBar (record 13 + k)
//
// Slot k holds the k-th weekday after the date in slot 0, the file's anchor; a bar
// dated on a Saturday or Sunday belongs to the following Monday's slot. Holidays and
// days without data are empty (all-zero) slots. Files only grow, and are deleted whole.

constexpr int kFirstSlotRecord = 13;
constexpr int kHeaderAreaSize = (kFirstSlotRecord - 1) * kDailyBarSize;
static_assert(kHeaderAreaSize == 432, "slot 0 starts at byte 432");
constexpr int kHeaderSize = 251;
constexpr int kHeaderJulianOffset = 100;
constexpr int kHeaderSerialOffset = 110;
static_assert(kHeaderSerialOffset + 8 <= kHeaderSize, "both header dates lie in the header record");
// The most weekdays a price file spans when the program writes it (about 23 years).
constexpr int kMaxPriceSlots = 6001;
// A file of more slots than this was not written by the program (nor grown by it past
// the cap in the days between two imports): it is not read at all.
constexpr int kMaxReadableSlots = 2 * kMaxPriceSlots;

// Symbols --------------------------------------------------------------------------

// A symbol can have a price file when checkSymbol() (SymbolRule.h) accepts it.

// The message shown when a store operation refuses `symbol`.
QString refusedSymbolMessage(const QString& symbol);

// The symbol's folder (data folder + first character upper-cased + '/'), or an empty
// text for a symbol that checkSymbol() refuses. The symbol is trimmed.
QString PriceFolder(const QString& symbol);
// The full file name when the symbol's file exists, else an empty text.
QString PriceFileName(const QString& symbol);
// Sets `path` to the full file name, creating the symbol's folder when missing (the
// file is not created). Refused for a symbol checkSymbol() refuses; an I/O error when
// the folder cannot be made. `path` is empty unless the result is ok.
StoreResult MakePriceFileName(const QString& symbol, QString& path);

// Slots and single records --------------------------------------------------------

// Slots of a file `length` bytes long: length / 36 - 12, rounded halves to even, never
// below 0.
int countBarsForLength(qint64 length);
// Slots of the file at `path`; 0 when it cannot be read.
int CountBars(const QString& path);
// True for an eight-digit yyyymmdd value naming a real calendar day.
bool isValidBarDate(qint32 date);
// Slot of `date` in a file anchored at `firstDate`: the weekday distance between them,
// a weekend day standing for the following Monday. Negative before the anchor.
int SlotOffset(qint32 firstDate, qint32 date);

// Opens a price file for reading and writing, creating it when missing. Null on
// failure, with the reason in `cause` when given.
std::unique_ptr<RecordFile> OpenPriceFile(const QString& path, QString* cause = nullptr);
// Opens a price file for reading only. Null when it cannot be opened.
std::unique_ptr<RecordFile> OpenPriceFileReadOnly(const QString& path, QString* cause = nullptr);
// Record `record` of an open price file; an all-zero bar past the end or on a read error.
DailyBar ReadBar(RecordFile& file, qint64 record);

// Writes the header record of `path` with the day `today` (a day serial; the clock's
// today when negative) in both date fields.
StoreResult WriteHeader(const QString& path, double today = -1);
// Date of slot 0, or 0 when there is no file or no slot.
qint32 GetFirstDate(const QString& symbol);

// Reading a whole file -----------------------------------------------------------

// Reads every slot of the symbol's price file in one read, newest first: out[i] is slot
// slots - 1 - i, so that index i counts weekdays back from the newest slot. Empty slots
// are kept. NotFound without a file; a file of more than kMaxReadableSlots slots, or
// with maxSlots > 0 one of more than maxSlots, is not read (TooLarge); IoError when it
// cannot be read. `out` is empty unless the result is ok.
StoreResult LoadBars(const QString& symbol, QVector<DailyBar>& out, int maxSlots = 0);

// Damaged when a non-empty slot of `newestFirst` (as LoadBars gives them, read from
// `path`) fails the file's own rules: a date that names no day or does not come after
// the older slots' dates, a status that is none of the stored values, a price that is
// not a finite number. Readers that print or compute bars check before they use them.
StoreResult checkBars(const QString& path, const QVector<DailyBar>& newestFirst);

// Merging bars into a file -------------------------------------------------------

// Describes an open price file during a merge.
struct PriceFileInfo {
    QString Path;          // empty when the file does not exist
    qint32 Offset = 0;     // slot of the bar being merged, set by ClassifyBar
    qint32 FirstRecord = 0;  // record of slot 0: 13
    qint32 LastIndex = 0;  // index of the last slot
    qint32 FirstDate = 0;  // anchor, yyyymmdd
    qint32 LastDate = 0;   // date of the last slot
    qint32 Count = 0;      // slots
    std::unique_ptr<RecordFile> FileNumber;  // the open file; null when not open
    bool Damaged = false;  // slots 0 to 2 are all empty: the file has no anchor
    QString Error;         // why the file could not be opened or read; empty when it could
};

// Describes the symbol's price file. The file is left open (FileNumber) when it has
// slots and a bar in slot 0, 1 or 2; the caller closes it with ClosePriceFile(). The
// anchor is slot 0's date, worked out from slot 1 or 2 when slot 0 is empty. With
// slots 0 to 2 all empty the file is damaged (Damaged) and left closed. A file that
// cannot be opened or read is left closed with the reason in Error.
PriceFileInfo GetFileInfo(const QString& symbol);
// Closes the file of `info`; nothing happens when it is not open.
void ClosePriceFile(PriceFileInfo& info);

enum class BarPlace { BeforeFirst = 1, InsideFile = 2, AfterLast = 3 };
// Where `date` falls against the file's slots; sets info.Offset to its slot.
BarPlace ClassifyBar(PriceFileInfo& info, qint32 date);

// Places one bar in the open file of `info` and updates `info`. Into a slot that holds
// a bar: a final bar (status 1) is replaced by another final bar but never by a
// quote (status 2); a provisional bar is replaced by either; an unknown status is left
// alone with the message "dont know how to merge original status = " + status.
// A bar before the anchor shifts the file up (ShiftBars); a bar after the last slot
// appends empty slots up to its own. Every write is ordered so that a failure leaves
// the bars already in the file where they were. Results: Ok (stored), Kept (the slot's
// final bar stays), Refused (an unknown status in the slot, or a bar date that is not a
// date), Damaged (the file has no anchor: nothing is written, and the file is left for
// the caller to deal with), IoError (the file keeps every bar it held before).
StoreResult MergeBar(PriceFileInfo& info, const DailyBar& bar);
// Places `bars`, in order, in the open file of `info` exactly as MergeBar placing them
// one by one would leave it, with one read and one write: the slots the bars change are
// written in one piece in place, or, when a bar lies before the anchor, the whole file
// beside the old one and renamed over it (as ShiftBars). A bar that MergeBar would keep
// out (a provisional bar against a final one, a slot of an unknown status) is left out
// and the rest are placed. Results: Ok, Refused (a bar date that is not a date: nothing
// is written), Damaged, NotFound or IoError as MergeBar's; a failed write leaves the
// file with the length and every bar it held before (a write in place that fails
// part-way may have replaced some of the slots it was replacing), and `info` describes
// the file as it is.
StoreResult MergeBars(PriceFileInfo& info, const QVector<DailyBar>& bars);
// The slots (36 bytes each, slot 0 first) a file without slots gets when `bars` are
// merged into it in order, the first bar making slot 0: the bytes MergeBar would leave.
QByteArray SlotsOfNewFile(const QVector<DailyBar>& bars);
// Moves every slot n places up and puts `front` into slot 0, leaving slots 1 to n - 1
// empty. The new file is written beside the old one and renamed over it, so a
// failure leaves the old file as it was. The file stays open.
StoreResult ShiftBars(PriceFileInfo& info, int n, const DailyBar& front);
// Writes empty bars to records `from` to `to` inclusive (nothing when from > to).
bool FillEmptyBars(qint64 from, qint64 to, RecordFile& file);

// Stores bars from one history response, oldest first, as final bars (MergeBars, or one
// write of SlotsOfNewFile into a file without slots), then rewrites the header with the
// day `today` (a day serial; the clock's today when negative): a store on another
// thread is handed the day rather than reading the program's clock. A response without
// bars stores nothing. Fails when the bars could not be stored; the file then holds the
// bars it held before. Holds the file (PriceFileLock) throughout.
StoreResult StoreHistory(const QString& symbol, QVector<DailyBar> bars, double today = -1);

// Stores the provisional bar (status 2) of the quote's trading day: the date of
// LastTraded, Open, High, Low, LastPrice as the close and Volume. The quote's Ticker is
// trimmed in place. A quote without a valid trade date stores nothing and succeeds. A
// file with no slots or a damaged start gets the bar as slot 0. Fails when nothing could
// be stored, with the reason. Holds the file (PriceFileLock) throughout.
StoreResult StoreQuoteBar(QuoteRecord& quote);

// Forgets a symbol's data: deletes its price file (queued downloads for the symbol are
// cancelled first) and resets its quote record. Every deletion of a price file goes
// through here. A file that is already gone is no error. A file that cannot be deleted
// is an I/O error and the quote record is left as it was; so is a quote record that
// cannot be reset. The caller broadcasts new data. The file is deleted under its
// PriceFileLock, so a store of it under way on another thread ends first.
StoreResult DeleteSymbolData(const QString& symbol);

// Hooks ---------------------------------------------------------------------------

// Makes the record file objects that price files are opened with (tests install a
// file that fails on purpose); null restores plain RecordFile.
void setPriceFileOpener(std::function<std::unique_ptr<RecordFile>()> make);
// Called with the symbol before its price file is deleted, so that queued downloads
// for it are cancelled.
void setCancelRequestsHook(std::function<void(const QString& symbol)> hook);
// Deletes price files and their temporary files (tests install one that fails on
// purpose); gives false with the reason in `error` when the file stays. Null restores
// plain deletion.
void setPriceFileRemover(std::function<bool(const QString& path, QString* error)> remove);
