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

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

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
        shellSettings() = ShellSettings{};
        ASSERT_TRUE(QDir().mkpath(appFolders().data));
        ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040315, 91.5f, 92, 90.25f, 91.75f, 1234567}}));
        DataCommands::setImportFilePicker([this] { return m_pickedFile; });
        m_window = std::make_unique<MainMDI>();
        m_window->setChartFactory([this](QMdiArea* area) { return addFakeChart(area, QString(), &m_log); });
        m_window->firstActivation();
    }
    ~MainData() override
    {
        m_window.reset();
        DataCommands::setImportFilePicker(nullptr);
        shellSettings() = ShellSettings{};
    }

    QTemporaryDir m_root;
    FoldersScope m_folders{foldersUnder(m_root.path())};
    ScriptedDialogs m_dialogs;
    SettableClock m_clock{QDateTime(QDate(2004, 3, 16), QTime(20, 0), Qt::UTC)};
    DialogsScope m_dialogsScope{m_dialogs};
    ClockScope m_clockScope{m_clock};
    QuoteIndexScope m_index{appFolders().data + QStringLiteral("Index4.dat")};
    std::unique_ptr<MainMDI> m_window;
    QString m_pickedFile;
    QStringList m_log;
};

} // namespace

TEST_F(MainData, EveryExportCommandWritesTheSymbolsCsv)
{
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
             m_window->menus().mnuTicker->setTitle(QStringLiteral("IBM"));
             m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral("OTHER"));
             m_window->menus().mnuTickerActions[11]->trigger();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(path);
        m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->setText(QStringLiteral(" ibm "));
        row.trigger();
        EXPECT_EQ(readAll(path), expected);
    }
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
    m_dialogs.queueInput(QStringLiteral(" msft "));
    QSignalSpy newData(m_window.get(), &MainMDI::newData);

    m_window->menus().mnuImportCsv->trigger();

    ASSERT_EQ(m_dialogs.entries().size(), 2);
    EXPECT_EQ(m_dialogs.entries()[0].kind, ScriptedDialogs::Kind::Input);
    EXPECT_EQ(m_dialogs.messages(), QStringList{QStringLiteral("2 bars merged into MSFT; 1 row skipped (line 4)")});
    EXPECT_EQ(CountBars(PriceFileName(QStringLiteral("MSFT"))), 2);
    ASSERT_GE(newData.count(), 1);
    EXPECT_EQ(newData.front().at(0).toString(), QStringLiteral("MSFT"));
    EXPECT_EQ(m_window->findChild<QLineEdit*>(QStringLiteral("mTicker"))->text(), QStringLiteral("MSFT"));
}

TEST_F(MainData, CancelledImportChangesNothing)
{
    m_window->menus().mnuImportCsv->trigger();  // no file picked
    m_pickedFile = m_root.path() + QStringLiteral("/x.csv");
    m_dialogs.queueInput(QString());            // the symbol box cancelled
    m_window->menus().mnuImportCsv->trigger();
    EXPECT_EQ(m_dialogs.messages(), QStringList());
    EXPECT_TRUE(PriceFileName(QStringLiteral("X")).isEmpty());
}
