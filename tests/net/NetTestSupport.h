#pragma once

#include "AppFolders.h"
#include "Clock.h"
#include "Dialogs.h"
#include "DownloadRequest.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <ostream>

// A fresh data root for one test: its folders, an open quote index, scripted dialogs
// and a settable clock (local time = UTC), all undone on destruction.
class TempDataRoot {
public:
    // The clock starts at `utc`.
    explicit TempDataRoot(const QDateTime& utc = QDateTime(QDate(2007, 10, 3), QTime(18, 0), Qt::UTC));
    ~TempDataRoot();

    QString root() const { return m_folders.root; }
    const AppFolders& folders() const { return m_folders; }
    bool indexOpened() const { return m_indexOpened; }
    ScriptedDialogs& dialogs() { return m_dialogs; }
    SettableClock& clock() { return m_clock; }
    // The content of a file under the root, empty when missing.
    QByteArray read(const QString& relativePath) const;
    bool exists(const QString& relativePath) const;

private:
    QTemporaryDir m_dir;
    AppFolders m_folders;
    bool m_indexOpened = false;
    ScriptedDialogs m_dialogs;
    SettableClock m_clock;
};

// A request as the planner or a test queues it: of `type` for `ticker`, `date` the last
// day of a history block, after `retries` failed fetches.
inline DownloadRequest request(decltype(DownloadRequest::Type) type, const QString& ticker, qint32 date = 0,
                               qint16 retries = 0)
{
    DownloadRequest r;
    r.Type = type;
    r.Ticker = ticker;
    r.Date = date;
    r.Retries = retries;
    return r;
}

// The recorded history reply body, read from the project's data folder.
QString recordedHistoryReply();
// An HTTP reply head as a service sends it, before `body`.
QString withHttpHead(const QString& body);

// Readable texts in test failures.
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
