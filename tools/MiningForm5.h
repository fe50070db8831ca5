#pragma once

#include "MiningWindow.h"
#include "Sentiment.h"

class QCheckBox;
class ScatterChart;
class SurfaceWidget;

// The sentiment back tester window: "Trade List" sums the current legs of the list's
// symbols into Bulls, Bears and Sentiment, feeds the density map and stores the day's
// figure as a bar of the symbol named after the list (not after a run that Stop cut
// short); Command1 repeats the run one day further back each time while "Back Chart"
// (Check1) is checked; Command3 shows the density map and redraws it.
class MiningForm5 : public MiningWindow {
    Q_OBJECT
public:
    // `densityMap` (not owned) may be null: then no points are plotted.
    MiningForm5(ToolHost* host, ScatterChart* densityMap, QWidget* parent = nullptr);

    const SentimentTester& tester() const { return m_tester; }
    // Command1: runs and steps "Days Back" on while "Back Chart" is checked; a run in
    // which no symbol has history left for the day ends the walk, and so does Stop.
    // Each run goes on the worker; the next starts when one has finished.
    void stepBack();
    void UnloadMe() { close(); }

protected:
    void testSymbol(const QString& symbol) override;
    ListRun::Work listWork(const QStringList& symbols) override;
    void beginRun() override;
    void endRun(bool stopped) override;

private:
    struct Batch;
    void showFigures();
    void showBatch(const Batch& batch);

    ScatterChart* m_map = nullptr;
    SentimentTester m_tester;
    bool m_walking = false;
    QLineEdit* m_daysBack = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command3 = nullptr;
    QCheckBox* m_check1 = nullptr;
    QLineEdit* m_bulls = nullptr;
    QLineEdit* m_bears = nullptr;
    QLineEdit* m_sentiment = nullptr;
    QListWidget* m_list2 = nullptr;
    SurfaceWidget* m_picture1 = nullptr;
};
