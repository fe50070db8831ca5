/*
 * Tests the main window's CSV export and import commands against a temporary data root holding one
 * stored IBM day. The fixture's members build folders, scripted dialogs, a fixed clock and a quote
 * index in declaration order. SetUp stores the IBM bar, installs a file picker that returns
 * m_pickedFile, then creates the window with a fake chart factory and runs its first activation.
 * Each test drives menus, the CSV button or the ticker box, then checks the written file, the
 * status strip tooltip, dialog messages, stored bar counts and the newData signal. Teardown
 * destroys the window before it clears the picker and the settings.
 */
#include "AppFolders.h"
#include "Clock.h"
#include "CsvExport.h"
#include "DataCommands.h"
#include "DailyBar.h"
#include "Dialogs.h"
#include "FakeChart.h"
#include "MainMDI.h"
#include "PriceFile.h"
#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"
#include "ShellSettings.h"
#include "StatusStrip.h"
#include "Dates.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Returns an empty array when the file can't be opened, so a missing export fails the comparison
// with the expected bytes instead of erroring out.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The main window over a fresh data root holding IBM's price file; the import's file
// picker answers with m_pickedFile.
class MainData : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings are reset before anything else so values left by an earlier test can't reach
        // the window created below.
        shellSettings() = ShellSettings{};
        ASSERT_TRUE(QDir().mkpath(appFolders().data));
        // The single bar for 2004-03-15 is what the export test expects to see as
        // "03/15/04,91.5,92,90.25,91.75,1234567".
        ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040315, 91.5f, 92, 90.25f, 91.75f, 1234567}}));
        // The lambda captures this and reads m_pickedFile when the picker is called, so a test can
        // set the path after SetUp. An empty path is the "no file picked" case in the
        // cancelled-import test.
        DataCommands::setImportFilePicker([this] { return m_pickedFile; });
        m_window = std::make_unique<MainMDI>();
        m_window->setChartFactory([this](QMdiArea* area) { return addFakeChart(area, QString(), &m_log); });
        m_window->firstActivation();
    }
    ~MainData() override
    {
        // The window goes first while the picker lambda's fixture is still whole; clearing the
        // picker afterwards keeps later tests from calling into a destroyed fixture.
        m_window.reset();
        DataCommands::setImportFilePicker(nullptr);
        shellSettings() = ShellSettings{};
    }

    QTemporaryDir m_root;
    // Must follow m_root because members initialise in declaration order and this reads
    // m_root.path().
    FoldersScope m_folders{foldersUnder(m_root.path())};
    ScriptedDialogs m_dialogs;
    // Fixed at the evening of 2004-03-16, the day after the stored bar.
    SettableClock m_clock{QDateTime(QDate(2004, 3, 16), QTime(20, 0), Qt::UTC)};
    DialogsScope m_dialogsScope{m_dialogs};
    ClockScope m_clockScope{m_clock};
    // Relies on m_folders being active already, so appFolders().data points under the temporary
    // root.
    QuoteIndexScope m_index{appFolders().data + QStringLiteral("Index4.dat")};
    std::unique_ptr<MainMDI> m_window;
    QString m_pickedFile;
    QStringList m_log;
};

} // namespace

TEST_F(MainData, EveryExportCommandWritesTheSymbolsCsv)
{
    // The exported rows use CRLF endings and a two-digit year.
    const QByteArray expected = "Date,Open,High,Low,Close,Volume\r\n03/15/04,91.5,92,90.25,91.75,1234567\r\n";
    const QString path = appFolders().csv + QStringLiteral("IBM.csv");
    struct Row {
        const char* name;
        std::function<void()> trigger;
    };
    const Row rows[] = {
        {"File menu", [&] { m_window->menus().mnuExportCsv->trigger(); }},
        {"CSV button",
         [&] { QTest::mouseClick(m_window->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton); }},
        {"Ticker menu",
         [&] {
             // The menu title and the box disagree, so a pass shows that action 11 exports the
             // menu's symbol and ignores the box's text.
             m_window->menus().mnuTicker->setTitle(QStringLiteral("IBM"));
             m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral("OTHER"));
             m_window->menus().mnuTickerActions[11]->trigger();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing the file first means each row has to write it afresh; a file left by the
        // previous row can't pass.
        QFile::remove(path);
        // " ibm " must be trimmed and uppercased to reach IBM.csv.
        m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral(" ibm "));
        // Clearing the message keeps the previous row's tooltip from satisfying this row's check.
        m_window->statusStrip()->showMessage(QString());
        row.trigger();
        EXPECT_EQ(readAll(path), expected);
        // The status strip says where the file went.
        EXPECT_EQ(m_window->statusStrip()->messageLabel()->toolTip(), QStringLiteral("wrote csv/IBM.csv, 1 day"));
    }
    // No export, including the three above, may open a dialog.
    EXPECT_EQ(m_dialogs.messages(), QStringList());

    // A symbol without prices exports nothing and says so; many days are counted with commas.
    m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral("NONE"));
    m_window->menus().mnuExportCsv->trigger();
    EXPECT_EQ(m_window->statusStrip()->messageLabel()->toolTip(), QStringLiteral("NONE has no stored prices: nothing exported"));
    EXPECT_FALSE(QFile::exists(appFolders().csv + QStringLiteral("NONE.csv")));
    std::vector<DailyBar> many;
    // 1200 weekdays counting back from 2004-03-15, so the tooltip has to print the count with a
    // thousands comma as "1,200 days".
    for (int i = 0; i < 1200; ++i)
        many.push_back(DailyBar{AddWeekdaysJulian(20040315, -i), 10, 11, 9, 10, 100});
    ASSERT_TRUE(StoreHistory(QStringLiteral("LONG"), QVector<DailyBar>(many.begin(), many.end())));
    m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral("LONG"));
    m_window->menus().mnuExportCsv->trigger();
    EXPECT_EQ(m_window->statusStrip()->messageLabel()->toolTip(), QStringLiteral("wrote csv/LONG.csv, 1,200 days"));
    EXPECT_EQ(m_dialogs.messages(), QStringList());
}

TEST_F(MainData, ImportMergesTheFileUnderTheSymbolTheUserConfirmsAndChartsIt)
{
    m_pickedFile = m_root.path() + QStringLiteral("/broker-msft.csv");
    QFile f(m_pickedFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Date,Open,High,Low,Close,Adj Close,Volume\n2004-03-15,25,26,24.5,25.5,25.4,100\n"
            "2004-03-12,24,25,23.5,24.5,24.4,90\nnot a row\n");
    f.close();
    // The symbol prompt is answered with " msft "; the expected results all use the normalised
    // MSFT.
    m_dialogs.queueInput(QStringLiteral(" msft "));
    // The spy is attached before the trigger so it can catch the emission made during the import.
    QSignalSpy newData(m_window.get(), &MainMDI::newData);

    m_window->menus().mnuImportCsv->trigger();

    // The two entries are the symbol prompt and then the summary message.
    ASSERT_EQ(m_dialogs.entries().size(), 2);
    EXPECT_EQ(m_dialogs.entries()[0].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("2 bars merged into MSFT; 1 row skipped (line 4: too few fields)\r\n"
                                                               "The imported days run from 03/12/2004 to 03/15/2004.")});
    EXPECT_EQ(m_window->statusStrip()->messageLabel()->toolTip(),
              QStringLiteral("imported 2 days of MSFT, 03/12/2004 to 03/15/2004"));
    EXPECT_EQ(CountBars(PriceFileName(QStringLiteral("MSFT"))), 2);
    // At least one emission is required, and the first must carry the imported symbol.
    ASSERT_GE(newData.count(), 1);
    EXPECT_EQ(newData.front().at(0).toString(), QStringLiteral("MSFT"));
    // After the import the ticker box holds the imported symbol.
    EXPECT_EQ(m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->text(), QStringLiteral("MSFT"));
}

// Old days imported under a symbol that holds newer ones are off the chart's first view:
// the user is told where they are.
TEST_F(MainData, ImportOfOlderDaysSaysWhereTheyAre)
{
    m_pickedFile = m_root.path() + QStringLiteral("/ibm-1999.csv");
    QFile f(m_pickedFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // US-style four-digit-year dates and no volume column, all older than IBM's stored 2004 bar.
    f.write("Date,Open,High,Low,Close\n06/01/1999,10,11,9,10\n06/30/1999,12,13,11,12\n");
    f.close();
    m_dialogs.queueInput(QStringLiteral("IBM"));
    m_window->menus().mnuImportCsv->trigger();
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_TRUE(m_dialogs.messages()[0].endsWith(
        QStringLiteral("The imported days run from 06/01/1999 to 06/30/1999; the chart opens on the newest days, "
                       "scroll back to see them.")))
        << m_dialogs.messages()[0].toStdString();
    // The stored first date moves back to 19990601, so the older days were merged in alongside the
    // existing bar.
    EXPECT_EQ(GetFirstDate(QStringLiteral("IBM")), 19990601);
}

TEST_F(MainData, CancelledImportChangesNothing)
{
    // m_pickedFile is still empty here, so this import stops at the picker.
    m_window->menus().mnuImportCsv->trigger();  // no file picked
    m_pickedFile = m_root.path() + QStringLiteral("/x.csv");
    // An empty answer is the cancel from the symbol prompt.
    m_dialogs.queueInput(QString());            // the symbol box cancelled
    m_window->menus().mnuImportCsv->trigger();
    EXPECT_EQ(m_dialogs.messages(), QStringList());
    // Neither attempt may create a price file for X, the symbol the picked file's name suggests.
    EXPECT_TRUE(PriceFileName(QStringLiteral("X")).isEmpty());
}
