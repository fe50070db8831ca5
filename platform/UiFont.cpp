#include "UiFont.h"

#include <QFile>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace {

constexpr int kChartPixels = 11;
constexpr int kPanelPixels = 12;

// The interface faces' files: the condensed face, as the layouts are measured in it, or
// where it is missing the face uiFont() falls back on.
const char* const kFaceFiles[] = {"DejaVuSansCondensed.ttf", "DejaVuSans.ttf"};

} // namespace

QFont uiFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // Whole-pixel advances, as the layouts count widths in characters: ten "0" are 60 pixels.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont chartFont()
{
    return uiFont(kChartPixels);
}

QFont panelFont()
{
    return uiFont(kPanelPixels);
}

QStringList interfaceFaceFolders()
{
    return {QStringLiteral("/usr/share/fonts/truetype/dejavu"), QStringLiteral("/usr/local/share/fonts/truetype/dejavu"),
            QStringLiteral("/usr/share/fonts/dejavu"), QStringLiteral("/usr/share/fonts/TTF")};
}

bool useInterfaceFacesOnly(const QStringList& folders)
{
    // Qt's font database on Linux asks fontconfig, whose FcInit() keeps a configuration
    // made current before it: this one knows the faces' files and nothing else.
    FcConfig* config = FcConfigCreate();
    if (!config)
        return false;
    // Reading a face's file costs about a millisecond: the first one found is enough.
    bool added = false;
    for (const char* name : kFaceFiles) {
        for (const QString& folder : folders) {
            const QString path = folder + u'/' + QLatin1String(name);
            const QByteArray file = QFile::encodeName(path);
            if (QFile::exists(path) && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.constData()))) {
                added = true;
                break;
            }
        }
        if (added)
            break;
    }
    if (!added || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    return true;  // the configuration stays for the rest of the run

}
