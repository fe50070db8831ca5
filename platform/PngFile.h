#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A plain, fast PNG encoder for pictures made of few flat colours (charts): 8-bit
// indexed colour when the picture has at most 256 colours, else 8-bit RGB (an alpha
// channel is dropped either way); rows unfiltered, deflated one at a time by RowDeflater.
// Any PNG reader reads the result pixel for pixel; it is larger than a fully filtered
// file but made several times faster.
QByteArray encodePng(const QImage& image);

// Writes `image` to `path` whole or not at all (a temporary file renamed over it).
// False, with `error` naming the file and the cause, when it could not be written.
bool writePng(const QImage& image, const QString& path, QString* error = nullptr);
