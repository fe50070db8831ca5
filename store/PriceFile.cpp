/*
 * Locates, sizes, opens and reads price files, and keeps the hooks that tests install. A symbol
 * maps to its folder and path through checkSymbol and appFolders, and slot counts come from the
 * file's length. LoadBars reads a whole file in one read and reverses it to newest first, and
 * checkBars vets the result. The three file-scope std::function values are set by the setters
 * below; when one is empty, plain RecordFile, no cancelling or QFile removal is used. The
 * pricefile helpers build the header record and the failure messages that state what the file
 * still holds.
 */
#include "PriceFile.h"

#include "AppFolders.h"
#include "Dates.h"
#include "FileError.h"
#include "Format.h"
#include "PriceFileInternal.h"
#include "RecordFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <bit>
#include <cerrno>
#include <cmath>
#include <limits>

namespace {

std::function<std::unique_ptr<RecordFile>()> g_opener;
std::function<void(const QString&)> g_cancelRequests;
std::function<bool(const QString&, QString*)> g_remover;

// The range check rejects values that are not eight digits. A value such as 20040230 gives an
// invalid QDate, which the caller tests with isValid.
QDate dateOfJulian(qint32 j)
{
    if (j < 10000101 || j > 99991231)
        return {};
    return QDate(j / 10000, j / 100 % 100, j % 100);
}

// A Saturday or Sunday stands for the following Monday.
QDate weekdayOrNextMonday(const QDate& d)
{
    const int dow = d.dayOfWeek();  // 1 = Monday ... 7 = Sunday
    // Saturday (6) moves 2 days and Sunday (7) moves 1 day, both landing on Monday.
    return dow >= 6 ? d.addDays(8 - dow) : d;
}

qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

} // namespace

namespace pricefile {

std::unique_ptr<RecordFile> newRecordFile()
{
    return g_opener ? g_opener() : std::make_unique<RecordFile>();
}

QByteArray headerRecord(double day)
{
    // A negative day means the clock's today. floor drops any time of day, so both fields name the
    // same whole day.
    const DateSerial today = std::floor(day < 0 ? Today() : day);
    QByteArray header(kHeaderSize, '\0');
    qToLittleEndian<qint32>(DateToJulian(today), header.data() + kHeaderJulianOffset);
    // bit_cast stores the double's exact bit pattern, little-endian like the yyyymmdd field.
    qToLittleEndian<quint64>(std::bit_cast<quint64>(today), header.data() + kHeaderSerialOffset);
    return header;
}

void cancelRequestsFor(const QString& symbol)
{
    if (g_cancelRequests)
        g_cancelRequests(symbol);
}

QString symbolOfPath(const QString& path) { return QFileInfo(path).completeBaseName(); }

bool removeFile(const QString& path, QString* error)
{
    // An installed remover replaces the whole removal, including the missing-file case.
    if (g_remover)
        return g_remover(path, error);
    QFile file(path);
    if (!file.exists())
        return true;
    // errno is cleared so that FileError::cause reports the error of this remove and not an older
    // one.
    errno = 0;
    if (file.remove())
        return true;
    if (error)
        *error = FileError::cause(file, errno);
    return false;
}

// Reads from slot 0 in chunks of 4096 bars and counts only slots that decode to a non-empty bar.
// Returns -1 when the file cannot be opened, seeked or read.
int storedBarCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kHeaderAreaSize))
        return -1;
    int bars = 0;
    for (;;) {
        const QByteArray chunk = file.read(qint64(kDailyBarSize) * 4096);
        if (chunk.isEmpty())
            break;
        for (qsizetype at = 0; at < chunk.size(); at += kDailyBarSize)
            if (!decodeBar(chunk.mid(at, kDailyBarSize)).isEmpty())
                ++bars;
    }
    return file.error() == QFileDevice::NoError ? bars : -1;
}

namespace {

// What the price file at `path` still holds after a failed update.
QString keptText(const QString& path)
{
    // There are three outcomes: no file, a file whose bars cannot be counted, or the count of bars
    // it keeps.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("no price file was made");
    const int bars = storedBarCount(path);
    if (bars < 0)
        return QStringLiteral("the price file was left as it was");
    return QStringLiteral("the price file keeps its %1 %2, the rest of this update was not stored")
        .arg(formatNumber(bars, QStringLiteral("#,##0")), bars == 1 ? QStringLiteral("bar") : QStringLiteral("bars"));
}

} // namespace

QString ioFailureMessage(const QString& path, const QString& cause)
{
    return FileError::text(path, cause) + QStringLiteral("; ") + keptText(path) + u'.';
}

// Gives the same text as ioFailureMessage, and also hands the cause and the kept-state text to the
// result separately.
StoreResult ioFailure(const QString& path, const QString& cause)
{
    const QString kept = keptText(path);
    return StoreResult::failed(StoreCode::IoError, FileError::text(path, cause) + QStringLiteral("; ") + kept + u'.',
                               path, cause, kept);
}

} // namespace pricefile

void setPriceFileOpener(std::function<std::unique_ptr<RecordFile>()> make) { g_opener = std::move(make); }
void setCancelRequestsHook(std::function<void(const QString&)> hook) { g_cancelRequests = std::move(hook); }
void setPriceFileRemover(std::function<bool(const QString&, QString*)> remove) { g_remover = std::move(remove); }

QString refusedSymbolMessage(const QString& symbol)
{
    return QStringLiteral("No price file for \"%1\": %2.").arg(symbol.trimmed(), checkSymbol(symbol));
}

QString PriceFolder(const QString& symbol)
{
    const QString s = symbol.trimmed();
    if (!checkSymbol(s).isEmpty())
        return {};
    // "ibm" gives the data folder followed by "I/".
    return appFolders().data + s.at(0).toUpper() + u'/';
}

QString PriceFileName(const QString& symbol)
{
    const QString folder = PriceFolder(symbol);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString path = folder + symbol.trimmed() + QStringLiteral(".std");
    return QFileInfo(path).isFile() ? path : QString();
}

StoreResult MakePriceFileName(const QString& symbol, QString& path)
{
    path.clear();
    const QString folder = PriceFolder(symbol);
    if (folder.isEmpty())
        return StoreResult::failed(StoreCode::Refused, refusedSymbolMessage(symbol));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return StoreResult::failed(StoreCode::IoError, QStringLiteral("Cannot create the folder %1.").arg(folder), folder,
                                   QStringLiteral("the folder cannot be made"));
    path = folder + symbol.trimmed() + QStringLiteral(".std");
    return {};
}

// 468 bytes is 13 records, giving 1 slot. 486 bytes is 13.5 records, which rounds to 14 and gives
// 2 slots. 450 bytes is 12.5 records, which rounds to 12 and gives 0 slots. A file shorter than
// the header area gives 0.
int countBarsForLength(qint64 length)
{
    if (length <= 0)
        return 0;
    const double records = roundHalfEven(double(length) / kDailyBarSize);
    return std::max(0, int(records) - (kFirstSlotRecord - 1));
}

int CountBars(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? countBarsForLength(info.size()) : 0;
}

bool isValidBarDate(qint32 date)
{
    // Checked by arithmetic rather than through QDate: the readers check every bar.
    if (date < 10000101 || date > 99991231)
        return false;
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    // 20000229 passes because 2000 is divisible by 400, while 19000229 fails because 1900 is a
    // century year.
    if (month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

int SlotOffset(qint32 firstDate, qint32 date)
{
    const QDate a = dateOfJulian(firstDate);
    const QDate d = dateOfJulian(date);
    // When either date is not a real day, JulianWeekdayOffset works out the distance with its own
    // month and day roll-over.
    if (!a.isValid() || !d.isValid())
        return JulianWeekdayOffset(firstDate, date);
    // Anchor Friday 20040312 and date Saturday 20040313: the Saturday becomes Monday 20040315,
    // three days on. Of those, two weekend days are subtracted, giving slot 1.
    return JulianWeekdayOffset(julianOf(weekdayOrNextMonday(a)), julianOf(weekdayOrNextMonday(d)));
}

std::unique_ptr<RecordFile> OpenPriceFile(const QString& path, QString* cause)
{
    auto file = pricefile::newRecordFile();
    if (!file->open(path, kDailyBarSize)) {
        if (cause)
            *cause = file->errorCause();
        return nullptr;
    }
    return file;
}

std::unique_ptr<RecordFile> OpenPriceFileReadOnly(const QString& path, QString* cause)
{
    auto file = pricefile::newRecordFile();
    if (!file->openReadOnly(path, kDailyBarSize)) {
        if (cause)
            *cause = file->errorCause();
        return nullptr;
    }
    return file;
}

DailyBar ReadBar(RecordFile& file, qint64 record)
{
    QByteArray data;
    if (!file.read(record, data))
        return {};
    return decodeBar(data);
}

StoreResult WriteHeader(const QString& path, double today)
{
    // The existence check comes first because OpenPriceFile-style opening creates a missing file,
    // and a file holding only a header would be left behind.
    if (!QFileInfo(path).isFile())
        return StoreResult::failed(StoreCode::NotFound,
                                   path + QStringLiteral(": the file is missing; its header was not written."), path);
    const QByteArray header = pricefile::headerRecord(today);

    auto file = pricefile::newRecordFile();
    // A record length of kHeaderSize makes record 1 cover exactly bytes 0 to 250.
    if (!file->open(path, kHeaderSize) || !file->write(1, header)) {
        const QString cause = file->errorCause();
        file->close();
        return pricefile::ioFailure(path, cause);
    }
    file->close();
    return {};
}

qint32 GetFirstDate(const QString& symbol)
{
    const QString path = PriceFileName(symbol);
    if (path.isEmpty())
        return 0;
    // A file without slots has nothing in record 13 to read.
    if (CountBars(path) <= 0)
        return 0;
    auto file = OpenPriceFileReadOnly(path);
    return file ? ReadBar(*file, kFirstSlotRecord).Date : 0;
}

StoreResult checkBars(const QString& path, const QVector<DailyBar>& newestFirst)
{
    // Starting at the largest value means the newest bar only needs a valid date. After that each
    // bar must be strictly older than the previous non-empty one.
    qint32 newer = std::numeric_limits<qint32>::max();
    const qsizetype count = newestFirst.size();
    for (qsizetype i = 0; i < count; ++i) {
        const DailyBar& b = newestFirst[i];
        // Empty slots are skipped and do not move `newer`, so gaps between bars are allowed.
        if (b.Date == 0 && b.Status == BarStatus::Empty)
            continue;
        const auto status = qToUnderlying(b.Status);
        const bool ok = b.Date < newer && isValidBarDate(b.Date) && status >= 0 && status <= qToUnderlying(BarStatus::Provisional)
            && std::isfinite(b.Open) && std::isfinite(b.High) && std::isfinite(b.Low) && std::isfinite(b.Close)
            && std::isfinite(b.Volume);
        if (!ok)
            return StoreResult::failed(StoreCode::Damaged,
                                       QStringLiteral("%1: slot %2 does not hold a bar (date %3, status %4); the file is "
                                                      "damaged and nothing of it was used.")
                                           .arg(path)
                                           .arg(count - 1 - i)
                                           .arg(b.Date)
                                           .arg(status),
                                       path, {}, QStringLiteral("the file was not changed"));
        newer = b.Date;
    }
    return {};
}

StoreResult LoadBars(const QString& symbol, QVector<DailyBar>& out, int maxSlots)
{
    out.clear();
    const QString path = PriceFileName(symbol);
    if (path.isEmpty())
        return StoreResult::failed(StoreCode::NotFound, QStringLiteral("%1 has no price file.").arg(symbol.trimmed()));

    const auto tooLarge = [&](int count) {
        return StoreResult::failed(StoreCode::TooLarge,
                                   QStringLiteral("%1: %2 slots, more than the %3 it may hold.").arg(path, QString::number(count), QString::number(maxSlots)),
                                   path);
    };
    // A file of too many slots is refused by its length, before anything is read.
    int slotCount = CountBars(path);
    if (slotCount > kMaxReadableSlots)
        return StoreResult::failed(StoreCode::TooLarge,
                                   QStringLiteral("%1: %2 slots, far more than the %3 weekdays a price file spans; the "
                                                  "file is damaged and was not read.")
                                       .arg(path, QString::number(slotCount), QString::number(kMaxPriceSlots)),
                                   path, {}, QStringLiteral("the file was not changed"));
    if (maxSlots > 0 && slotCount > maxSlots)
        return tooLarge(slotCount);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        const QString cause = FileError::cause(file, errno);
        return StoreResult::failed(StoreCode::IoError, FileError::text(path, cause), path, cause);
    }
    // With a cap, at most maxSlots + 1 slots are read. If the file grew past the cap after the
    // length check, the recount below finds the extra slot and refuses it.
    const qint64 wanted = maxSlots > 0 ? kHeaderAreaSize + qint64(maxSlots + 1) * kDailyBarSize : file.size();
    errno = 0;
    QByteArray bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError) {
        const QString cause = FileError::cause(file, errno);
        return StoreResult::failed(StoreCode::IoError, FileError::text(path, cause), path, cause);
    }
    // The count is taken again from the bytes actually read, since the file may have changed since
    // CountBars.
    slotCount = countBarsForLength(bytes.size());
    if (maxSlots > 0 && slotCount > maxSlots)
        return tooLarge(slotCount);
    // The last slot may be cut short; it reads as if padded with zeros.
    bytes.resize(kHeaderAreaSize + qsizetype(slotCount) * kDailyBarSize, '\0');
    out.resize(slotCount);
    const char* slot0 = bytes.constData() + kHeaderAreaSize;
    // out[0] is the newest slot (slotCount - 1), so the slots are copied in reverse order.
    for (int i = 0; i < slotCount; ++i)
        out[i] = decodeBar(slot0 + qsizetype(slotCount - 1 - i) * kDailyBarSize);
    return {};
}
