/*
 * Sets up and tears down a per-test data root and builds reply texts for the network tests. The
 * constructor creates the data, lists and csv folders under a temporary directory, installs them
 * as the application folders, opens the quote index there and installs the scripted dialogs and
 * the clock. The destructor clears each of these again, so the next test starts from nothing. The
 * PrintTo overloads let gtest show QString and QByteArray values as quoted text.
 */
#include "NetTestSupport.h"

#include "QuoteIndex.h"

#include <QDir>
#include <QFile>

TempDataRoot::TempDataRoot(const QDateTime& utc) : m_clock(utc)
{
    // The folders have to exist before the index file is opened in the data folder.
    m_folders = foldersUnder(m_dir.path());
    QDir().mkpath(m_folders.data);
    QDir().mkpath(m_folders.lists);
    QDir().mkpath(m_folders.csv);
    setAppFolders(m_folders);
    // A fixture cannot fail its constructor; a test that needs the index fails on its own.
    m_indexOpened = openQuoteIndexAt(m_folders.data + "Index4.dat").ok();
    setDialogs(&m_dialogs);
    setClock(&m_clock);
}

TempDataRoot::~TempDataRoot()
{
    // The index is closed while the folder settings still point at the temporary root.
    CloseQuoteIndex();
    setClock(nullptr);
    setDialogs(nullptr);
    setAppFolders(AppFolders{});
}

QByteArray TempDataRoot::read(const QString& relativePath) const
{
    QFile f(m_folders.root + relativePath);
    // A missing or unreadable file gives an empty array, so a test sees the difference as a failed
    // comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempDataRoot::exists(const QString& relativePath) const { return QFile::exists(m_folders.root + relativePath); }

QString recordedHistoryReply()
{
    QFile f(QStringLiteral(TARNBECK_DATA_DIR "/replies/history-msft-2003.csv"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

QString withHttpHead(const QString& body)
{
    return QStringLiteral("HTTP/1.0 200 OK\r\nDate: Wed, 03 Oct 2007 18:00:00 GMT\r\nServer: tarnbeck-test\r\n"
                          "Content-Type: text/csv\r\nConnection: close\r\n\r\n")
        + body;
}

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
