#pragma once

#include "QuoteIndex.h"

#include <QString>

// Opens the program's quote index at `path` for one test and closes it in the
// destructor, whatever way the test ends. isOpen() tells whether the open worked.
class QuoteIndexScope {
public:
    explicit QuoteIndexScope(const QString& path) : m_open(openQuoteIndexAt(path)) {}
    ~QuoteIndexScope() { CloseQuoteIndex(); }
    QuoteIndexScope(const QuoteIndexScope&) = delete;
    QuoteIndexScope& operator=(const QuoteIndexScope&) = delete;

    bool isOpen() const { return m_open; }

private:
    bool m_open;
};

// Closes the program's quote index when the test ends, for a test that opens it
// through the call it checks.
class CloseQuoteIndexAtEnd {
public:
    CloseQuoteIndexAtEnd() = default;
    ~CloseQuoteIndexAtEnd() { CloseQuoteIndex(); }
    CloseQuoteIndexAtEnd(const CloseQuoteIndexAtEnd&) = delete;
    CloseQuoteIndexAtEnd& operator=(const CloseQuoteIndexAtEnd&) = delete;
};
