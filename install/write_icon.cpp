// Writes the program's icon (IconArt) as an SVG file at the path given; used by the build.
#include "IconArt.h"

#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_icon FILE.svg\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    const QByteArray svg = iconSvg();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(svg) != svg.size()) {
        std::fprintf(stderr, "write_icon: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
