#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes `bytes` as the whole content of the file at `path`; false when the file
// cannot be opened or not every byte was written.
[[nodiscard]] inline bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
