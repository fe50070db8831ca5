#pragma once

#include <QString>

// What a store operation did. The store never shows anything: it returns one of these
// and the caller decides what the user sees (a box in a window, the status strip for
// downloads, one line on standard error from the command line).
enum class StoreCode {
    Ok,        // done
    Kept,      // nothing to do: what the file holds stays (a quote never replaces a final bar)
    NotFound,  // the file does not exist
    Refused,   // the input breaks the file's rules; nothing was written
    Damaged,   // the file fails its own checks; nothing was written
    TooLarge,  // the file is larger than its format allows; nothing was read
    Changed,   // the file changed since it was read; nothing was written
    IoError,   // the system refused a read or a write; `kept` says what the file still holds
};

class [[nodiscard]] StoreResult {
public:
    StoreResult() = default;

    // A failure. `message` is the whole sentence the user is shown ("ORCL.std: no space
    // left on the disk; the price file keeps its 1,234 bars, ..."); `file` the file
    // concerned, `reason` the system's words, `kept` what the file still holds.
    static StoreResult failed(StoreCode code, const QString& message, const QString& file = {},
                              const QString& reason = {}, const QString& kept = {})
    {
        StoreResult r;
        r.m_code = code;
        r.m_message = message;
        r.m_file = file;
        r.m_reason = reason;
        r.m_kept = kept;
        return r;
    }
    static StoreResult keptAsIs(const QString& file = {})
    {
        StoreResult r;
        r.m_code = StoreCode::Kept;
        r.m_file = file;
        return r;
    }

    // Done, or nothing needed doing.
    bool ok() const { return m_code == StoreCode::Ok || m_code == StoreCode::Kept; }
    explicit operator bool() const { return ok(); }
    StoreCode code() const { return m_code; }
    // Empty when ok().
    const QString& message() const { return m_message; }
    const QString& file() const { return m_file; }
    const QString& reason() const { return m_reason; }
    const QString& kept() const { return m_kept; }

private:
    StoreCode m_code = StoreCode::Ok;
    QString m_message;
    QString m_file;
    QString m_reason;
    QString m_kept;
};
