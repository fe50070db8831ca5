#include "PriceFile.h"

#include "AppFolders.h"
#include "Dates.h"
#include "Dialogs.h"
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

namespace {

std::function<std::unique_ptr<RecordFile>()> g_opener;
std::function<void(const QString&)> g_cancelRequests;
std::function<bool(const QString&, QString*)> g_remover;
bool g_debugMessages = false;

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
    return dow >= 6 ? d.addDays(8 - dow) : d;
}

qint32 julianOf(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

} // namespace

namespace pricefile {

std::unique_ptr<RecordFile> newRecordFile()
{
    return g_opener ? g_opener() : std::make_unique<RecordFile>();
}

void cancelRequestsFor(const QString& symbol)
{
    if (g_cancelRequests)
        g_cancelRequests(symbol);
}

QString symbolOfPath(const QString& path) { return QFileInfo(path).completeBaseName(); }

bool removeFile(const QString& path, QString* error)
{
    if (g_remover)
        return g_remover(path, error);
    QFile file(path);
    if (!file.exists())
        return true;
    errno = 0;
    if (file.remove())
        return true;
    if (error)
        *error = FileError::cause(file, errno);
    return false;
}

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

QString ioFailureMessage(const QString& path, const QString& cause)
{
    const QString what = FileError::text(path, cause);
    if (!QFileInfo(path).isFile())
        return what + QStringLiteral("; no price file was made.");
    const int bars = storedBarCount(path);
    if (bars < 0)
        return what + QStringLiteral("; the price file was left as it was.");
    return what
        + QStringLiteral("; the price file keeps its %1 %2, the rest of this update was not stored.")
              .arg(formatNumber(bars, QStringLiteral("#,##0")), bars == 1 ? QStringLiteral("bar") : QStringLiteral("bars"));
}

} // namespace pricefile

void setPriceFileOpener(std::function<std::unique_ptr<RecordFile>()> make) { g_opener = std::move(make); }
void setCancelRequestsHook(std::function<void(const QString&)> hook) { g_cancelRequests = std::move(hook); }
void setPriceFileRemover(std::function<bool(const QString&, QString*)> remove) { g_remover = std::move(remove); }
void setPriceDebugMessages(bool on) { g_debugMessages = on; }
bool priceDebugMessages() { return g_debugMessages; }

QString refusedSymbolMessage(const QString& symbol)
{
    return QStringLiteral("No price file for \"%1\": %2.").arg(symbol.trimmed(), checkSymbol(symbol));
}

QString PriceFolder(QString& symbol)
{
    symbol = symbol.trimmed();
    if (!checkSymbol(symbol).isEmpty())
        return {};
    return appFolders().data + symbol.at(0).toUpper() + u'/';
}

QString PriceFolder(const QString& symbol)
{
    QString s = symbol;
    return PriceFolder(s);
}

QString PriceFileName(QString& symbol)
{
    const QString folder = PriceFolder(symbol);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString path = folder + symbol + QStringLiteral(".std");
    return QFileInfo(path).isFile() ? path : QString();
}

QString PriceFileName(const QString& symbol)
{
    QString s = symbol;
    return PriceFileName(s);
}

QString MakePriceFileName(const QString& symbol)
{
    QString s = symbol;
    const QString folder = PriceFolder(s);
    if (folder.isEmpty()) {
        dialogs().message(refusedSymbolMessage(symbol));
        return {};
    }
    if (!QDir().mkpath(folder)) {
        dialogs().message(QStringLiteral("Cannot create the folder %1.").arg(folder));
        return {};
    }
    return folder + s + QStringLiteral(".std");
}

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

bool isValidBarDate(qint32 date) { return dateOfJulian(date).isValid(); }

int SlotOffset(qint32 firstDate, qint32 date)
{
    const QDate a = dateOfJulian(firstDate);
    const QDate d = dateOfJulian(date);
    if (!a.isValid() || !d.isValid())
        return JulianWeekdayOffset(firstDate, date);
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

StoreStatus WriteHeader(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return StoreStatus::failed(path + QStringLiteral(": the file is missing; its header was not written."));
    const DateSerial today = std::floor(Today());
    QByteArray header(kHeaderSize, '\0');
    qToLittleEndian<qint32>(DateToJulian(today), header.data() + kHeaderJulianOffset);
    qToLittleEndian<quint64>(std::bit_cast<quint64>(today), header.data() + kHeaderSerialOffset);

    auto file = pricefile::newRecordFile();
    if (!file->open(path, kHeaderSize) || !file->write(1, header) || !file->flush()) {
        const QString cause = file->errorCause();
        file->close();
        const QString message = pricefile::ioFailureMessage(path, cause);
        dialogs().message(message);
        return StoreStatus::failed(message);
    }
    file->close();
    return {};
}

qint32 GetFirstDate(const QString& symbol)
{
    const QString path = PriceFileName(symbol);
    if (path.isEmpty())
        return 0;
    if (CountBars(path) <= 0) {
        dialogs().message(QStringLiteral("GetFirstDate& no records"));
        return 0;
    }
    auto file = OpenPriceFileReadOnly(path);
    return file ? ReadBar(*file, kFirstSlotRecord).Date : 0;
}

BarLoad LoadBars(const QString& symbol, QVector<DailyBar>& out, int maxSlots)
{
    out.clear();
    BarLoad result;
    result.path = PriceFileName(symbol);
    if (result.path.isEmpty())
        return result;

    // A file of too many slots is refused by its length, before anything is read.
    result.slotCount = CountBars(result.path);
    if (maxSlots > 0 && result.slotCount > maxSlots) {
        result.status = BarLoad::Status::TooManySlots;
        return result;
    }
    QFile file(result.path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = BarLoad::Status::ReadError;
        return result;
    }
    const qint64 wanted = maxSlots > 0 ? kHeaderAreaSize + qint64(maxSlots + 1) * kDailyBarSize : file.size();
    QByteArray bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError) {
        result.status = BarLoad::Status::ReadError;
        return result;
    }
    result.slotCount = countBarsForLength(bytes.size());
    if (maxSlots > 0 && result.slotCount > maxSlots) {
        result.status = BarLoad::Status::TooManySlots;
        return result;
    }
    // The last slot may be cut short; it reads as if padded with zeros.
    bytes.resize(kHeaderAreaSize + qsizetype(result.slotCount) * kDailyBarSize, '\0');
    out.resize(result.slotCount);
    const char* slot0 = bytes.constData() + kHeaderAreaSize;
    for (int i = 0; i < result.slotCount; ++i)
        out[i] = decodeBar(slot0 + qsizetype(result.slotCount - 1 - i) * kDailyBarSize);
    result.status = BarLoad::Status::Loaded;
    return result;
}
