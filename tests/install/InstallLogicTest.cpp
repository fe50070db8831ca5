/*
 * Tests the installer's logic that needs no window. These are the folders chosen from a given
 * environment, the quoting of the Exec value, the desktop entry text, writing a file into a target
 * folder, the order of progress updates, pauses and actions for the chosen options, and the icon
 * SVG. Each function gets its environment or hooks passed in, so the tests never touch the real
 * home folder.
 */
#include "IconArt.h"
#include "InstallFixtures.h"
#include "InstallSteps.h"
#include "InstallTargets.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// Builds an environment holding only the given pairs, so nothing from the process running the
// tests leaks in.
QProcessEnvironment environment(std::initializer_list<std::pair<const char*, const char*>> vars)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : vars)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return env;
}

// The keys of a desktop entry's one group.
QHash<QString, QString> entryKeys(const QByteArray& text)
{
    QHash<QString, QString> keys;
    // A line's key is the text before its first '='. The group header and any line whose '=' is
    // missing or comes first are dropped.
    for (const QString& line : QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts))
        if (const qsizetype eq = line.indexOf(u'='); eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    return keys;
}

} // namespace

// The trailing slash on XDG_DATA_HOME gives no doubled slash. A relative XDG_DATA_HOME, or a
// relative desktop name from the query, falls back to HOME. An empty answer also gives
// HOME/Desktop.
TEST(InstallTargets, FoldersFollowTheUsersDataHomeAndDesktop)
{
    struct Row {
        const char* name;
        QProcessEnvironment env;
        QString desktopAnswer;
        QString applications;
        QString desktop;
    };
    const Row rows[] = {
        {"defaults under HOME", environment({{"HOME", "/home/ann"}}), QString(),
         "/home/ann/.local/share/applications", "/home/ann/Desktop"},
        {"XDG_DATA_HOME and a named desktop",
         environment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann/"}}), "/home/ann/Bureau",
         "/data/ann/applications", "/home/ann/Bureau"},
        {"a relative XDG_DATA_HOME and a relative answer are ignored",
         environment({{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "share"}}), "Bureau",
         "/home/ann/.local/share/applications", "/home/ann/Desktop"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(applicationsFolder(row.env), row.applications);
        EXPECT_EQ(desktopFolder(row.env, [&] { return row.desktopAnswer; }), row.desktop);
    }
    EXPECT_EQ(userIconFolder(environment({{"HOME", "/h"}})), "/h/.local/share/icons/hicolor/scalable/apps");
}

// A path with a space, $, " or backslash is put in double quotes. Inside the quotes $ and " get an
// escaping backslash, and each backslash is doubled again for the entry's string escaping, so one
// $ becomes two backslashes and a $, and one backslash becomes four. A percent sign is only
// doubled and needs no quotes.
TEST(InstallTargets, ExecArgumentIsQuotedAndEscapedForTheEntryFormat)
{
    struct Row {
        const char* name;
        QString path;
        QString exec;
    };
    const Row rows[] = {
        {"plain path", "/opt/tarnbeck/bin/tarnbeck", "/opt/tarnbeck/bin/tarnbeck"},
        {"space", "/home/ann/My Programs/tarnbeck", "\"/home/ann/My Programs/tarnbeck\""},
        {"dollar and quote", "/opt/a$b\"c/tarnbeck", "\"/opt/a\\\\$b\\\\\"c/tarnbeck\""},
        {"backslash", "/opt/a\\b/tarnbeck", "\"/opt/a\\\\\\\\b/tarnbeck\""},
        {"percent is not a field code", "/opt/100%/tarnbeck", "/opt/100%%/tarnbeck"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(desktopExecArgument(row.path), row.exec);
    }
}

// Lines end in LF alone, and a path with nothing to escape goes into Exec as it is.
TEST(InstallTargets, DesktopEntryStartsTheProgramWithItsIcon)
{
    const QByteArray text = desktopEntryText("/opt/tb/bin/tarnbeck", "/home/ann/.local/share/icons/tarnbeck.svg");
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_FALSE(text.contains('\r'));
    const auto keys = entryKeys(text);
    EXPECT_EQ(keys.value("Type"), "Application");
    EXPECT_EQ(keys.value("Name"), "Tarnbeck");
    EXPECT_EQ(keys.value("Exec"), "/opt/tb/bin/tarnbeck");
    EXPECT_EQ(keys.value("Icon"), "/home/ann/.local/share/icons/tarnbeck.svg");
    EXPECT_EQ(keys.value("Categories"), "Office;Finance;");
}

// The fourth argument lets the folder be made and the fifth marks the file executable. A missing
// folder is refused and not created. An existing file in the folder's place is refused even when
// making the folder is allowed.
TEST(InstallTargets, WriteNeedsItsFolderUnlessAskedToMakeIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("no/such/folder");
    QString error;
    EXPECT_FALSE(writeInstallFile(missing, "tarnbeck.desktop", "x", false, false, &error));
    EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(missing));

    ASSERT_TRUE(writeText(dir.filePath("blocker"), "file"));
    EXPECT_FALSE(writeInstallFile(dir.filePath("blocker"), "tarnbeck.desktop", "x", true, false, &error));
    EXPECT_TRUE(error.contains("not a folder")) << error.toStdString();

    ASSERT_TRUE(writeInstallFile(missing, "tarnbeck.desktop", "first", true, false, &error));
    // A second write replaces the first file's contents.
    ASSERT_TRUE(writeInstallFile(missing, "tarnbeck.desktop", "second", false, true, &error));
    const QString path = missing + "/tarnbeck.desktop";
    EXPECT_EQ(readText(path), "second");
    EXPECT_TRUE(QFileInfo(path).isExecutable());
}

// Each checked option adds its action. The pauses after the menu and desktop steps stay even when
// those steps are unchecked, but the 300 ms pause after the companion only comes when the
// companion is started. The third option is the desktop one.
TEST(InstallSteps, ProgressAndWaitsRunWhateverIsChecked)
{
    struct Row {
        const char* name;
        InstallOptions options;
        QStringList events;
    };
    const QStringList all = {"p5", "w100", "p25", "menu", "w300", "p50", "desktop",
                             "w300", "p75", "symbols", "w300", "p100", "w200"};
    const Row rows[] = {
        {"everything", {true, true, true}, all},
        {"nothing checked", {false, false, false},
         {"p5", "w100", "p25", "w300", "p50", "w300", "p75", "p100", "w200"}},
        {"desktop only", {false, false, true},
         {"p5", "w100", "p25", "w300", "p50", "desktop", "w300", "p75", "p100", "w200"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList events;
        InstallHooks hooks;
        hooks.progress = [&](int p) { events << QStringLiteral("p%1").arg(p); };
        hooks.wait = [&](int ms) { events << QStringLiteral("w%1").arg(ms); };
        hooks.addToMenu = [&] { events << "menu"; };
        hooks.addToDesktop = [&] { events << "desktop"; };
        hooks.startCompanion = [&] { events << "symbols"; };
        runInstallSteps(row.options, hooks);
        EXPECT_EQ(events, row.events);
    }
}

// The whole document is read before hasError is checked, so an error anywhere counts. The first
// start element is taken as the root.
TEST(IconArt, SvgIsWellFormedAndDrawsEveryCandle)
{
    QXmlStreamReader xml(iconSvg());
    int rects = 0;
    int lines = 0;
    QString root;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (root.isEmpty())
            root = xml.name().toString();
        rects += xml.name() == QLatin1String("rect");
        lines += xml.name() == QLatin1String("line");
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(root, "svg");
    const int candles = int(iconCandles().size());
    EXPECT_EQ(rects, 1 + candles);  // the background and a body per candle
    EXPECT_EQ(lines, candles + 1);  // a wick per candle and the trend line
}
