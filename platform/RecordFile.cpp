/*
 * Keeps one file open through a QFile opened unbuffered, but reads and writes go through pread and
 * pwrite on its handle at computed byte offsets, so the QFile's own position is never used or
 * moved. Record calls turn a record number into an offset and pass it to readBytes or writeAt.
 * Each failure leaves its reason in m_cause, which only a new open clears. errorString joins that
 * reason to the path.
 */
#include "RecordFile.h"

#include "FileError.h"

#include <cerrno>
#include <unistd.h>

RecordFile::~RecordFile() { close(); }

bool RecordFile::open(const QString& path, int recordLength)
{
    // Closing first lets one object be reopened on another file; the error is cleared so an
    // earlier failure does not outlive the reopen.
    close();
    clearError();
    m_recordLength = recordLength;
    m_file.setFileName(path);
    // The name is set before this check so that errorString still names the path when the length
    // is refused.
    if (recordLength <= 0) {
        setError(QStringLiteral("bad record length %1").arg(recordLength));
        return false;
    }
    // Zeroing errno keeps a value left over from an earlier call from being reported as the reason
    // this open failed.
    errno = 0;
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        setFileError(errno);
        return false;
    }
    return true;
}

bool RecordFile::openReadOnly(const QString& path, int recordLength)
{
    close();
    clearError();
    m_recordLength = recordLength;
    m_file.setFileName(path);
    if (recordLength <= 0) {
        setError(QStringLiteral("bad record length %1").arg(recordLength));
        return false;
    }
    errno = 0;
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        setFileError(errno);
        return false;
    }
    return true;
}

void RecordFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

qint64 RecordFile::size() const { return m_file.isOpen() ? m_file.size() : -1; }

qint64 RecordFile::recordCount() const
{
    if (!m_file.isOpen() || m_recordLength <= 0)
        return 0;
    // Integer division drops a partial record at the end: a 250-byte file of 100-byte records
    // counts 2.
    return m_file.size() / m_recordLength;
}

bool RecordFile::read(qint64 n, QByteArray& out)
{
    if (!m_file.isOpen() || n < 1) {
        // Even a refused read hands back a record's worth of zeros, so a caller ignoring the
        // result still gets a buffer of the expected size.
        out.fill('\0', m_recordLength);
        setError(QStringLiteral("read of record %1 from a closed file or below 1").arg(n));
        return false;
    }
    // Record 3 of 100-byte records starts at byte 200.
    return readBytes(m_recordLength * (n - 1), m_recordLength, out);
}

bool RecordFile::readBytes(qint64 offset, qint64 length, QByteArray& out)
{
    // Filling first is what makes the tail past the end read as zeros: for a 250-byte file, record
    // 3 of 100 bytes gets 50 bytes from pread, then 0, and its last 50 bytes stay zero.
    out.fill('\0', length);
    if (!m_file.isOpen() || offset < 0 || length < 0) {
        setError(QStringLiteral("read of %1 bytes at %2 from a closed file").arg(length).arg(offset));
        return false;
    }
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(m_file.handle(), out.data() + done, size_t(length - done), offset + done);
        // A read cut short by a signal is simply retried from the same point.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            setSystemError(errno);
            // Bytes read before the failure are wiped again, so a failed read never returns part
            // of the file.
            out.fill('\0', length);
            return false;
        }
        if (got == 0)
            break; // the rest past the end reads as zeros
        done += got;
    }
    return true;
}

QByteArray RecordFile::read(qint64 n)
{
    QByteArray out;
    read(n, out);
    return out;
}

bool RecordFile::write(qint64 n, const QByteArray& data)
{
    if (!m_file.isOpen() || n < 1 || data.size() != m_recordLength) {
        setError(QStringLiteral("bad write of record %1 (%2 bytes)").arg(n).arg(data.size()));
        return false;
    }
    return writeAt(m_recordLength * (n - 1), data);
}

bool RecordFile::writeRecords(qint64 n, const QByteArray& data)
{
    // The data may span several records but must split into whole ones: 300 bytes at length 100
    // write records n to n + 2.
    if (!m_file.isOpen() || n < 1 || data.isEmpty() || data.size() % m_recordLength != 0) {
        setError(QStringLiteral("bad write of records from %1 (%2 bytes)").arg(n).arg(data.size()));
        return false;
    }
    return writeAt(m_recordLength * (n - 1), data);
}

bool RecordFile::writeAt(qint64 offset, const QByteArray& data)
{
    if (!m_file.isOpen() || m_file.openMode() == QIODevice::ReadOnly) {
        setError(QStringLiteral("the file is open for reading only"));
        return false;
    }
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t put = ::pwrite(m_file.handle(), data.constData() + done, size_t(data.size() - done), offset + done);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write the disk takes only in part fails on its next piece, with the reason.
            setSystemError(put < 0 ? errno : 0);
            return false;
        }
        done += put;
    }
    return true;
}

bool RecordFile::truncate(qint64 records)
{
    if (!m_file.isOpen()) {
        setError(QStringLiteral("the file is not open"));
        return false;
    }
    // The new length is counted in whole records; ftruncate also lengthens a shorter file, and the
    // added part reads as zeros.
    if (::ftruncate(m_file.handle(), records * m_recordLength) != 0) {
        setSystemError(errno);
        return false;
    }
    return true;
}

QString RecordFile::errorString() const
{
    // An empty cause means no failure, and gives an empty string instead of the path alone.
    return m_cause.isEmpty() ? QString() : FileError::text(path(), m_cause);
}

void RecordFile::setSystemError(int errnoValue) { m_cause = FileError::cause(errnoValue); }

void RecordFile::setFileError(int errnoValue) { m_cause = FileError::cause(m_file, errnoValue); }

void RecordFile::setError(const QString& cause) { m_cause = cause; }
