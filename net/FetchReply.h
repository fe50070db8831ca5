#pragma once

#include <QString>

// What one fetch of the HTTP client brought: a reply cut into its head and body, or a
// failure.
struct FetchReply {
    bool failed = false;  // no whole reply came (the connection failed, timed out or was
                          // stopped): the slot's Failure says why
    int status = 0;       // the code of the reply's status line; 0 when it has none
    QString statusText;   // "404 Not Found"; empty when status is 0
    QString head;         // the status and header lines with the blank line after them;
                          // the whole reply when it has no blank line
    QString body;         // what follows the blank line (ReplyBody)

    // The reply as it was received.
    QString text() const { return head + body; }

    // A received reply, 8-bit characters as they came.
    static FetchReply received(const QString& reply);
    static FetchReply failure();
};
