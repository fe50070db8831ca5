#pragma once

#include "BackTest.h"
#include "MiningWindow.h"

class QCheckBox;
class QLabel;
class SurfaceWidget;

// The back tester window: the four rule parameters, the symbol's trades (List2), the
// totals per symbol (List3) and of the run (Text2), the positions open or closing
// today (List4; a click charts the row's symbol), every recorded trade sorted (List5)
// and the trade plot (Picture1, shown by "Show Trades").
//
// The move finder window (ChartGen) is built on the same layout.
class MiningForm : public MiningWindow {
    Q_OBJECT
public:
    explicit MiningForm(ToolHost* host, QWidget* parent = nullptr);

    const BackTester& tester() const { return m_tester; }
    SurfaceWidget* picture1() const { return m_picture1; }
    void UnloadMe() { close(); }

protected:
    // Builds the layout without the back tester's wiring (for ChartGen).
    MiningForm(ToolHost* host, QWidget* parent, bool backTester);
    void testSymbol(const QString& symbol) override;
    ListRun::Work listWork(const QStringList& symbols) override;
    void beginRun() override;

    QLineEdit* m_barsUnder = nullptr;
    QLineEdit* m_barsOver = nullptr;
    QLineEdit* m_bars = nullptr;
    QLineEdit* m_holdDays = nullptr;
    QListWidget* m_list2 = nullptr;
    QListWidget* m_list3 = nullptr;
    QListWidget* m_list4 = nullptr;
    QListWidget* m_list5 = nullptr;
    QLineEdit* m_text2 = nullptr;
    QCheckBox* m_check1 = nullptr;
    SurfaceWidget* m_picture1 = nullptr;
    // The controls only the back tester uses: its parameters with their captions, the
    // captions of its lists, List3, List4 and Text2.
    QList<QWidget*> m_backTestOnly;

private:
    struct Batch;
    BackTestParams params() const;
    void showBatch(const Batch& batch);

    BackTester m_tester;
    QStringList m_list5Rows;  // what List5 shows, in its order, while the back tester fills it
};
