#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// A made-up whole market for the list-wide tools' tests and benchmarks: `symbols`
// price files of `days` weekday slots each, ending on the weekday `newest`
// (yyyymmdd), a random walk per symbol with now and then a sharp move, every 40th
// weekday a holiday for the whole market; a quote record per symbol dated `newest`
// (its prices around the last close, so that candles and gaps of every kind turn up);
// and the list file "<listName>.txt" of every symbol in the lists folder.
//
// Files go into the program's data folder (appFolders().data) and quotes into the
// program's quote index, which must be open. The same arguments make the same files.
struct SyntheticMarket {
    int symbols = 8148;
    int days = 6000;  // slots per file
    qint32 newest = 20141231;
    QString listName = QStringLiteral("Market");
    quint32 seed = 1;

    // The name of symbol i: four letters, the first running through the alphabet so
    // that the files spread over the data folder's letter folders.
    static QString symbol(int i);
    // Writes everything. False, with the reason in `error`, when something could not
    // be written.
    bool write(QString* error = nullptr) const;
    // Every symbol, in list order.
    QStringList symbolList() const;
    // Bytes of price files written: symbols * (432 + 36 * days).
    qint64 fileBytes() const;
};
