#pragma once

#include "CandleRules.h"
#include "QuoteRecord.h"

#include <QWidget>

class ListRun;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class RunBar;
class SectorListBox;
class SurfaceWidget;
class ToolHost;

// The candle scanner (frmCandleScan): names the candle of each listed symbol's latest
// quote, lists the symbols whose candle has a name, and draws the candle of the
// selected symbol. "Scan List" reads and classifies the quotes on a worker, through a
// quote index handle of its own; the window shows the lines in batches and, at the
// end of each, the candle of the symbol scanned last.
class CandleScanWindow : public QWidget {
    Q_OBJECT
public:
    explicit CandleScanWindow(ToolHost& host, QWidget* parent = nullptr);

    // Shows the window; a non-empty `tSector` (a list file name) is chosen and loaded.
    void LoadSector(const QString& tSector);
    // Classifies the quote held by the window; with `AddList` a found pattern is added
    // to List2 and Text2.
    void CalcCandle(bool AddList);
    // Draws the held quote's candle in Picture1 and shows its measures in lblVal.
    void DrawCandle();
    void UnloadMe() { close(); }

    const QuoteRecord& quote() const { return m_quote; }
    const QString& candleName() const { return m_candleName; }
    ListRun* listRun() const { return m_run; }

private:
    struct Batch;
    void scanList();
    void showBatch(const Batch& batch);
    // Loads the symbol's quote, classifies and draws it; false when the index lacks it.
    bool showSymbol(const QString& symbol);
    void showMeasures(const CandleMeasures& m);

    ToolHost& m_host;
    QuoteRecord m_quote;
    QString m_candleName;

    QComboBox* m_combo = nullptr;
    QListWidget* m_list1 = nullptr;
    QPushButton* m_scan = nullptr;
    QListWidget* m_list2 = nullptr;
    QPlainTextEdit* m_text2 = nullptr;
    QLabel* m_candle = nullptr;
    QLabel* m_values[3] = {};
    SurfaceWidget* m_picture = nullptr;
    SectorListBox* m_sectors = nullptr;
    ListRun* m_run = nullptr;
    RunBar* m_runBar = nullptr;
};
