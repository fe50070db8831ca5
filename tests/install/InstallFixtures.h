#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// Small market-data folders and file helpers for the installer's tests.

[[nodiscard]] inline bool writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

inline QByteArray readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A market folder with listings over the three exchanges (one name quoted around a comma,
// an index row without market value, a symbol no list can hold) and two price histories.
[[nodiscard]] inline bool writeSmallMarket(const QString& dir)
{
    const QByteArray listings = "Symbol,Name,Exchange,MarketCapMillions\r\n"
                                "MSFT,Microsoft Corporation,NASDAQ,250000\r\n"
                                "ORCL,Oracle Corp.,NASDAQ,90000\r\n"
                                "A,\"Agilent Technologies, Inc.\",NYSE,12852.3\r\n"
                                "IBM,International Business Machines,NYSE,150000\r\n"
                                "aa-p,Alcoa Inc.,AMEX,43.6\r\n"
                                "BAD SYM,Nobody,NYSE,10\r\n"
                                "^GSPC,S&P 500 Index,SNP,\r\n";
    const QByteArray history = "Date,Open,High,Low,Close,Volume,Adj Close\n2004-03-15,1,2,0.5,1.5,100,1.5\n";
    return writeText(dir + QStringLiteral("/symbols.csv"), listings) &&
           writeText(dir + QStringLiteral("/MSFT.csv"), history) &&
           writeText(dir + QStringLiteral("/^GSPC.csv"), history);
}

// The lines of a list file, which must end every line with CR LF.
inline QStringList listLines(const QString& path)
{
    const QByteArray bytes = readText(path);
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
