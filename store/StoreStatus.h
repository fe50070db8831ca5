#pragma once

#include <QString>

// The outcome of a store operation: done, or failed with a message that says what
// failed and where, in the words the user is shown ("ORCL.std: No space left on
// device. ..."). Tests as true when the operation was done.
class StoreStatus {
public:
    StoreStatus() = default;
    static StoreStatus failed(const QString& message)
    {
        StoreStatus s;
        s.m_failed = true;
        s.m_message = message;
        return s;
    }

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }
    // Empty when the operation was done.
    const QString& message() const { return m_message; }

private:
    bool m_failed = false;
    QString m_message;
};
