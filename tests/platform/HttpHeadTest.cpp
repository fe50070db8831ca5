/*
 * Tests httpHeadEnd, which finds where the head of an HTTP message ends, and readHttpStatusLine,
 * which reads the code and text of a reply's first line. The byte and QString overloads of
 * httpHeadEnd must give the same offset for every row.
 */
#include "HttpHead.h"

#include <gtest/gtest.h>

namespace {

TEST(HttpHead, EndsAtTheFirstBlankLine)
{
    struct Row {
        const char* name;
        const char* message;
        qsizetype end;   // -1: no whole head yet
    };
    // The offset lies just past the blank line: 17 + 6 + 2 = 25 for the first row, 15 + 8 + 1 = 24
    // for the bare LF row. A line ends with LF, with or without a CR before it; a lone CR does not
    // end a line.
    const Row rows[] = {
        {"CR LF", "HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore", 25},
        {"bare LF", "GET / HTTP/1.0\nHost: x\n\nrest", 24},
        {"LF then CR LF", "GET / HTTP/1.0\n\r\nrest", 17},
        {"CR LF then LF", "GET / HTTP/1.0\r\n\nrest", 17},
        {"no blank line", "HTTP/1.0 200 OK\r\nA: b\r\n", -1},
        {"a lone CR is no line end", "HTTP/1.0 200 OK\r\r\rbody", -1},
        {"empty", "", -1},
        {"the blank line at the very end", "X\r\n\r\n", 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(httpHeadEnd(QByteArrayView(row.message)), row.end);
        EXPECT_EQ(httpHeadEnd(QString::fromLatin1(row.message)), row.end);
    }
}

TEST(HttpHead, StatusLine)
{
    struct Row {
        const char* reply;
        int code;
        const char* text;
    };
    // The code must be exactly three digits from 100 up: "099" and "4044" are refused. The text is
    // the code plus the rest of the line, and a reply that does not start with a status line gives
    // code 0 and empty text.
    const Row rows[] = {
        {"HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\nbody", 404, "404 Not Found"},
        {"HTTP/1.1 500 Internal Server Error\r\n\r\n", 500, "500 Internal Server Error"},
        {"HTTP/1.0 503 Busy\n", 503, "503 Busy"},
        {"HTTP/1.0 200 OK\r\n\r\nN/A", 200, "200 OK"},
        {"HTTP/1.0 301 Moved Permanently\r\n\r\n", 301, "301 Moved Permanently"},
        {"HTTP/1.0 204", 204, "204"},
        {"Date,Open,High\n404 rows", 0, ""},
        {"HTTP/1.0\r\n\r\n", 0, ""},
        {"HTTP/1.0 4044 Odd\r\n", 0, ""},
        {"HTTP/1.0 099 Low\r\n", 0, ""},
        {"HTTP/1.0 abc\r\n", 0, ""},
        {"", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reply);
        const HttpStatusLine s = readHttpStatusLine(QString::fromLatin1(row.reply));
        EXPECT_EQ(s.code, row.code);
        EXPECT_EQ(s.text, QString::fromLatin1(row.text));
    }
}

} // namespace
