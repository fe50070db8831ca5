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
