// Writes the menu entry of an installed program (desktopEntryText) to a file; run by
// `cmake --install` with the prefix given there, so that Exec names the installed program.
//   write_desktop_entry PROGRAM ICON FILE
#include "InstallTargets.h"

#include <QSaveFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: write_desktop_entry PROGRAM ICON FILE\n");
        return 2;
    }
    const QByteArray entry = desktopEntryText(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    QSaveFile file(QString::fromLocal8Bit(argv[3]));
    if (!file.open(QIODevice::WriteOnly) || file.write(entry) != entry.size() || !file.commit()) {
        std::fprintf(stderr, "write_desktop_entry: %s cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
