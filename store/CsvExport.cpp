/*
 * Turns a symbol's stored daily bars into the CSV text described in the header and writes it.
 * exportCsv loads the bars newest first through LoadBars and validates them with checkBars.
 * csvBytes then builds the lines oldest first from csvLine, csvDate and csvNumber, and QSaveFile
 * writes the result in one step.
 */
#include "CsvExport.h"

#include "AppFolders.h"
#include "FileError.h"
#include "Format.h"
#include "PriceFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <charconv>

// The year keeps only its last two digits, and every part is zero-padded to two digits.
QString csvDate(qint32 date)
{
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    return QStringLiteral("%1/%2/%3")
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(year % 100, 2, 10, QLatin1Char('0'));
}

QString csvNumber(float value)
{
    // Zero, including negative zero (which compares equal to zero), gives "0"; otherwise to_chars
    // would write "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars fixed without a precision gives the shortest text that reads back the same.
    // singleText is used only if the buffer is too small.
    if (result.ec != std::errc())
        return singleText(value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString csvLine(const DailyBar& bar)
{
    // The volume is rounded half to even. A result that compares equal to zero is printed as 0.0,
    // so a small negative volume never prints as "-0".
    const double volume = roundHalfEven(double(bar.Volume));
    return csvDate(bar.Date) + u',' + csvNumber(bar.Open) + u',' + csvNumber(bar.High) + u',' + csvNumber(bar.Low)
        + u',' + csvNumber(bar.Close) + u',' + QString::number(volume == 0 ? 0.0 : volume, 'f', 0);
}

QByteArray csvBytes(const QVector<DailyBar>& newestFirst)
{
    QByteArray out;
    out.reserve(40 + newestFirst.size() * 48);
    out += kCsvTitleLine;
    out += "\r\n";
    // The index walks from the end down to 0, turning newest-first slots into oldest-first lines.
    // The reserve is only an estimate.
    for (qsizetype i = newestFirst.size() - 1; i >= 0; --i) {
        const DailyBar& bar = newestFirst.at(i);
        if (bar.Close == 0)
            continue;
        out += csvLine(bar).toLatin1();
        out += "\r\n";
    }
    return out;
}

StoreResult exportCsv(const QString& ticker, const QString& path, int* lines)
{
    if (lines)
        *lines = 0;
    QVector<DailyBar> bars;
    // NotFound is passed on untouched, and other failures get " No CSV file was written." added.
    if (const StoreResult load = LoadBars(ticker.trimmed(), bars); !load) {
        if (load.code() == StoreCode::NotFound)
            return load;
        return StoreResult::failed(load.code(), load.message() + QStringLiteral(" No CSV file was written."),
                                   load.file(), load.reason());
    }
    if (const StoreResult checked = checkBars(PriceFileName(ticker.trimmed()), bars); !checked)
        return StoreResult::failed(checked.code(), checked.message() + QStringLiteral(" No CSV file was written."),
                                   checked.file());
    const QByteArray bytes = csvBytes(bars);
    // The result of mkpath is not checked; a folder that could not be made shows up as the open
    // failure below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // errno is cleared so that the cause read after a failed open, write or commit comes from that
    // step. cancelWriting discards the temporary file.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString cause = FileError::cause(file, errno);
        file.cancelWriting();
        return StoreResult::failed(StoreCode::IoError, QStringLiteral("%1: %2; no CSV file was written.").arg(path, cause),
                                   path, cause);
    }
    if (lines)
        *lines = int(bytes.count('\n')) - 1;
    return {};
}

QString csvExportPath(const QString& ticker)
{
    // appFolders().csv is joined by concatenation, so it must end with its separator.
    return appFolders().csv + ticker.trimmed().toUpper() + QStringLiteral(".csv");
}
