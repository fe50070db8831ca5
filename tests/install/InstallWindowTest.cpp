/*
 * Drives the frmInstall dialog against a temporary home folder, data root and market folder that
 * the environment points to for one test. With a wait handed in through setWait, pressing OK runs
 * every step before the click returns. Each pause is recorded as milliseconds and the progress
 * percent at that moment. Without a wait the steps run on a timer while the window stays open. The
 * tests then check the written entries, icon and log, and that the window closes at 100 percent.
 */
#include "EnvironmentScope.h"
#include "IconArt.h"
#include "InstallFixtures.h"
#include "InstallProgress.h"
#include "InstallTargets.h"
#include "ScopedGlobals.h"
#include "frmInstall.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A home folder, a data root and a market folder made for one test; the environment
// points there (HOME, the XDG folders, TARNBECK_HOME, TARNBECK_MARKET) until the end.
class InstallWindowTest : public ::testing::Test {
protected:
    // The environment is set before any test body runs. m_env is declared after m_dir, so it is
    // destroyed first and the variables are put back before the temporary folder is removed.
    InstallWindowTest()
    {
        m_env.set("HOME", home());
        m_env.set("XDG_DATA_HOME", home() + "/.local/share");
        m_env.set("XDG_CONFIG_HOME", home() + "/.config");
        m_env.set("TARNBECK_HOME", root());
        m_env.set("TARNBECK_MARKET", m_dir.filePath("market"));
    }

    QString home() const { return m_dir.filePath("home"); }
    QString root() const { return m_dir.filePath("root"); }

    // The desktop folder that xdg-user-dir names.
    bool makeNamedDesktop(const QString& name)
    {
        // Writes the user-dirs file that names $HOME/<name> as the desktop, makes that folder and
        // the data root, and reports whether all three steps worked.
        return writeText(home() + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/" + name.toUtf8() + "\"\n") &&
               QDir().mkpath(home() + "/" + name) && QDir().mkpath(root());
    }

    // An empty companion path is passed by tests that do not need the companion at all.
    frmInstall::Setup setup(const QString& companion) const
    {
        frmInstall::Setup s = frmInstall::defaultSetup();
        s.dataRoot = root();
        s.companionPath = companion;
        return s;
    }

    // Every pause the window asks for, with the progress shown at that moment.
    void recordWaits(frmInstall& window)
    {
        // Records "300@25" for a 300 ms pause asked for while the bar showed 25 percent. Handing
        // in a wait also makes the steps run inside the click.
        window.setWait([this, &window](int ms) { m_waits << QStringLiteral("%1@%2").arg(ms).arg(window.progressPercent()); });
    }

    // The ASSERT only returns from this helper, so a missing button fails the test without
    // stopping the caller.
    static void pressOk(frmInstall& window)
    {
        auto* ok = window.findChild<QPushButton*>("Command1");
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    QTemporaryDir m_dir;
    EnvironmentScope m_env;
    SettableClock m_clock;
    // The clock scope puts m_clock in place for the test, and the log's time stamps are read from
    // it.
    ClockScope m_clockScope{m_clock};
    QStringList m_waits;
};

} // namespace

// The progress bar stays hidden until an install starts.
TEST_F(InstallWindowTest, OpensOnTopWithEveryOptionChecked)
{
    frmInstall window(setup(QString()));
    EXPECT_EQ(window.windowTitle(), "Tarnbeck Install Settings....");
    EXPECT_TRUE(window.isModal());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    for (const char* name : {"chkAddSymbols", "chkStartMenu", "chkDeskTop"}) {
        SCOPED_TRACE(name);
        auto* box = window.findChild<QCheckBox*>(name);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
    }
    window.show();
    auto* bar = window.findChild<QWidget*>("Picture1");
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(InstallWindowTest, WritesEntriesAndIconAndGoesOnWithoutTheCompanion)
{
    ASSERT_TRUE(makeNamedDesktop("Bureau"));
    // The companion path points into a folder that does not exist, so its step is logged as
    // missing while the other steps still run.
    frmInstall window(setup(m_dir.filePath("nowhere/tarnbeck-symbols")));
    recordWaits(window);
    window.show();
    pressOk(window);

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.progressPercent(), 100);
    // Five pauses, one after each step, including the 300 ms after the companion step even though
    // it failed.
    EXPECT_EQ(m_waits, QStringList({"100@5", "300@25", "300@50", "300@75", "200@100"}));

    const QString icon = home() + "/.local/share/icons/hicolor/scalable/apps/tarnbeck.svg";
    EXPECT_EQ(readText(icon), iconSvg());
    // The window points the entry at the running program, which here is the test binary.
    const QByteArray entry = desktopEntryText(QCoreApplication::applicationFilePath(), icon);
    const QString menuEntry = home() + "/.local/share/applications/tarnbeck.desktop";
    const QString desktopEntry = home() + "/Bureau/tarnbeck.desktop";
    EXPECT_EQ(readText(menuEntry), entry);
    EXPECT_EQ(readText(desktopEntry), entry);
    EXPECT_TRUE(QFileInfo(desktopEntry).isExecutable());

    const QStringList log = window.logLines();
    EXPECT_TRUE(log.contains("menu shortcut written: " + menuEntry)) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains("desktop shortcut written: " + desktopEntry));
    EXPECT_TRUE(log.contains("sector lists not added: the companion program " +
                             m_dir.filePath("nowhere/tarnbeck-symbols") + " is missing"));
    const QByteArray logFile = readText(root() + "/install.txt");
    // The log file opens with a time stamp and the icon line, so the icon is written before any
    // shortcut. Its lines end in CR LF.
    EXPECT_TRUE(logFile.startsWith("2004-03-15 15:30:00 icon written: ")) << logFile.constData();
    EXPECT_TRUE(logFile.contains(" is missing\r\n"));
}

// Without a wait handed in, the pauses go by on a timer: the click returns at once with
// the steps under way, the window drawing and answering until the last step closes it.
TEST_F(InstallWindowTest, StepsRunOnATimerWithoutHoldingTheWindow)
{
    ASSERT_TRUE(makeNamedDesktop("Desktop"));
    frmInstall window(setup(QString()));
    window.show();
    pressOk(window);

    // With no wait handed in, the click returns while the timer steps are still under way.
    EXPECT_TRUE(window.isInstalling());
    EXPECT_TRUE(window.isVisible());
    EXPECT_LT(window.progressPercent(), 100);
    EXPECT_FALSE(window.findChild<QCheckBox*>("chkDeskTop")->isEnabled()) << "the options are taken";
    // close() is refused while the steps run.
    EXPECT_FALSE(window.close()) << "the window stays while the steps run";
    EXPECT_TRUE(window.isVisible());

    // Waits up to ten seconds for the timer steps to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isInstalling(); }, 10000));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.progressPercent(), 100);
    EXPECT_TRUE(QFileInfo::exists(home() + "/Desktop/tarnbeck.desktop"));
    EXPECT_TRUE(QFileInfo::exists(home() + "/.local/share/applications/tarnbeck.desktop"));
}

TEST_F(InstallWindowTest, MissingDesktopIsLoggedNotCreated)
{
    // Without the user-dirs file the desktop falls back to HOME/Desktop, which is left missing
    // here.
    ASSERT_TRUE(QDir().mkpath(root()));
    frmInstall window(setup(QString()));
    recordWaits(window);
    window.findChild<QCheckBox*>("chkAddSymbols")->setChecked(false);
    window.show();
    pressOk(window);

    EXPECT_EQ(window.progressPercent(), 100);
    EXPECT_FALSE(QFileInfo::exists(home() + "/Desktop"));
    EXPECT_TRUE(QFileInfo::exists(home() + "/.local/share/applications/tarnbeck.desktop"));
    const QString expected = "desktop shortcut not written: the folder " + home() + "/Desktop does not exist";
    EXPECT_TRUE(window.logLines().contains(expected)) << window.logLines().join('\n').toStdString();
    // With the companion unchecked its 300 ms pause is left out, which leaves four.
    EXPECT_EQ(m_waits.size(), 4);  // no pause after a companion that was not asked for
}

TEST_F(InstallWindowTest, NothingCheckedStillRunsTheBarAndCloses)
{
    ASSERT_TRUE(makeNamedDesktop("Desktop"));
    frmInstall window(setup(QStringLiteral(TARNBECK_SYMBOLS_PROGRAM)));
    recordWaits(window);
    for (const char* name : {"chkAddSymbols", "chkStartMenu", "chkDeskTop"})
        window.findChild<QCheckBox*>(name)->setChecked(false);
    window.show();
    pressOk(window);

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(m_waits.last(), "200@100");
    EXPECT_TRUE(window.logLines().isEmpty());
    // With nothing checked, no folder is made and the real companion never runs.
    EXPECT_FALSE(QFileInfo::exists(home() + "/.local/share/applications"));
    EXPECT_FALSE(QFileInfo::exists(home() + "/Desktop/tarnbeck.desktop"));
    EXPECT_FALSE(QFileInfo::exists(root() + "/TickerLists"));
}

TEST_F(InstallWindowTest, ClosingTheWindowInstallsAsOkDoes)
{
    ASSERT_TRUE(makeNamedDesktop("Desktop"));
    frmInstall window(setup(QString()));
    recordWaits(window);
    window.show();
    // Closing before OK runs the same steps to the end; close() returns true once they finish.
    EXPECT_TRUE(window.close());

    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(m_waits.last(), "200@100");
    EXPECT_TRUE(QFileInfo::exists(home() + "/Desktop/tarnbeck.desktop"));
}

TEST_F(InstallWindowTest, ProgressBarIsBlueToTheShareReached)
{
    ASSERT_TRUE(QDir().mkpath(root()));
    frmInstall window(setup(QString()));
    for (const char* name : {"chkAddSymbols", "chkStartMenu", "chkDeskTop"})
        window.findChild<QCheckBox*>(name)->setChecked(false);
    window.resize(400, 300);
    window.show();
    auto* bar = window.findChild<QWidget*>("Picture1");
    ASSERT_NE(bar, nullptr);
    QImage atHalf;
    // Grabs the bar the first time progress reaches 50 percent, while the steps are paused there.
    window.setWait([&](int) {
        if (window.progressPercent() == 50 && atHalf.isNull())
            atHalf = bar->grab().toImage();
    });
    pressOk(window);

    ASSERT_FALSE(atHalf.isNull());
    // For a 300-pixel-wide bar the edge is 150; the pixels at 0 and 149 must be blue and the one
    // at 151 must not.
    const int edge = atHalf.width() * 50 / 100;
    // An edge of at least 3 keeps the three sample points apart.
    ASSERT_GT(edge, 2);
    const QColor blue(0, 0, 128);  // palette 1
    EXPECT_EQ(atHalf.pixelColor(0, 0), blue);
    EXPECT_EQ(atHalf.pixelColor(edge - 1, 9), blue);
    EXPECT_NE(atHalf.pixelColor(edge + 1, 5), blue);
}

TEST_F(InstallWindowTest, CompanionWritesTheSectorListsIntoTheDataRoot)
{
    ASSERT_TRUE(makeNamedDesktop("Desktop"));
    ASSERT_TRUE(writeSmallMarket(m_dir.filePath("market")));
    frmInstall window(setup(QStringLiteral(TARNBECK_SYMBOLS_PROGRAM)));
    recordWaits(window);
    window.show();
    pressOk(window);
    // The companion is started with the absolute path of the program and --data set to the data
    // root.
    EXPECT_TRUE(window.logLines().contains(QStringLiteral("started %1 --data %2")
                                               .arg(QFileInfo(TARNBECK_SYMBOLS_PROGRAM).absoluteFilePath(), root())))
        << window.logLines().join('\n').toStdString();

    // The companion runs on its own; its last list appears when it is done.
    const QString last = root() + "/TickerLists/Largest 100.txt";
    // Waits up to 30 seconds for the companion's last list, because it runs apart from the window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(last); }, 30000));
    // The Samples list holds just the two symbols that writeSmallMarket gives price histories, and
    // the NASDAQ list holds the two NASDAQ listings.
    EXPECT_EQ(listLines(root() + "/TickerLists/Samples.txt"), QStringList({"MSFT", "^GSPC"}));
    EXPECT_EQ(listLines(root() + "/TickerLists/NASDAQ.txt"), QStringList({"MSFT", "ORCL"}));
}

// The windows' icon is the program's artwork at every size: the dark square, and a
// candle body in its colour.
TEST(ProgramIcon, DrawsTheArtworkAtEverySize)
{
    // Points are given in artwork units and scaled by side / kIconSize. Masking with 0xFFFFFF
    // drops alpha before comparing colours.
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 32, 64}) {
        SCOPED_TRACE(side);
        const QImage image = icon.pixmap(side, side).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        const qreal scale = side / qreal(kIconSize);
        EXPECT_EQ(image.pixel(int(50 * scale), int(56 * scale)) & 0xFFFFFF, kIconBackground);
        const IconCandle c = iconCandles().first();
        // Samples the middle of the first candle's body, which must have the up or down colour
        // that its up flag picks.
        const QRgb body = image.pixel(int((c.x + c.width / 2.0) * scale), int((c.top + c.bottom) / 2.0 * scale));
        EXPECT_EQ(body & 0xFFFFFF, c.up ? kIconUp : kIconDown);
    }
}
