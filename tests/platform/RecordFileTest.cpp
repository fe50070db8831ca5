/*
 * Exercises RecordFile, a file of fixed-size records numbered from 1, with a record size of 4
 * bytes in every test here. Reading past the end, or into a partial last record, returns
 * zero-padded bytes. Writing past the end fills the gap with zero bytes. Record 0 and writes whose
 * length is not a whole number of records are refused and leave the file empty. recordCount counts
 * whole records only.
 */
#include "RecordFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(RecordFile, ReadPastTheEndGivesZerosAndWritePastTheEndExtends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dat"));
    RecordFile f;
    ASSERT_TRUE(f.open(path, 4));
    EXPECT_EQ(f.recordCount(), 0);
    EXPECT_EQ(f.read(3), QByteArray(4, '\0'));

    ASSERT_TRUE(f.write(3, QByteArrayLiteral("abcd")));
    EXPECT_EQ(f.recordCount(), 3);
    EXPECT_EQ(f.read(1), QByteArray(4, '\0'));
    EXPECT_EQ(f.read(3), QByteArrayLiteral("abcd"));

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Record n starts at byte (n - 1) * 4. So writing record 3 into an empty file puts 8 zero
    // bytes for records 1 and 2 before abcd.
    EXPECT_EQ(raw.readAll(), QByteArray(8, '\0') + "abcd");
}

TEST(RecordFile, PartialLastRecordReadsAsZeroPadded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.dat"));
    {
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write("abcdef");
    }
    RecordFile f;
    ASSERT_TRUE(f.open(path, 4));
    // Six bytes hold one whole record. Record 2 starts at byte 4, so it reads as ef followed by
    // two zero bytes.
    EXPECT_EQ(f.recordCount(), 1);
    EXPECT_EQ(f.read(2), QByteArray("ef") + QByteArray(2, '\0'));
}

TEST(RecordFile, RejectsWrongSizedWritesAndRecordZero)
{
    QTemporaryDir dir;
    RecordFile f;
    ASSERT_TRUE(f.open(dir.filePath(QStringLiteral("r.dat")), 4));
    EXPECT_FALSE(f.write(1, QByteArrayLiteral("abc")));
    EXPECT_FALSE(f.write(0, QByteArrayLiteral("abcd")));
    // writeRecords needs a multiple of the record size: 7 bytes is not one, and an empty array
    // holds no record.
    EXPECT_FALSE(f.writeRecords(1, QByteArrayLiteral("abcdefg")));
    EXPECT_FALSE(f.writeRecords(1, QByteArray()));
    EXPECT_FALSE(f.writeRecords(0, QByteArrayLiteral("abcd")));
    EXPECT_EQ(f.size(), 0);
}

TEST(RecordFile, SeveralRecordsInOneWrite)
{
    QTemporaryDir dir;
    RecordFile f;
    ASSERT_TRUE(f.open(dir.filePath(QStringLiteral("r.dat")), 4));
    // Twelve bytes written from record 2 fill records 2, 3 and 4, so the count becomes 4 and
    // record 1 stays zeros.
    ASSERT_TRUE(f.writeRecords(2, QByteArrayLiteral("abcdefghijkl")));
    EXPECT_EQ(f.recordCount(), 4);
    EXPECT_EQ(f.read(1), QByteArray(4, '\0'));
    EXPECT_EQ(f.read(2), QByteArrayLiteral("abcd"));
    EXPECT_EQ(f.read(4), QByteArrayLiteral("ijkl"));
}
