#pragma once

#include <QWidget>

class ListRun;
class QProgressBar;
class QPushButton;

// The progress of a tool window's run: the bar prgRun ("N of M symbols") and the Stop
// button cmdStop, which is enabled only while the run is under way.
class RunBar : public QWidget {
    Q_OBJECT
public:
    RunBar(ListRun* run, QWidget* parent);
    // The bar's unit ("symbols" unless changed).
    void setUnit(const QString& unit);

private:
    void showProgress(int done, int total);

    QProgressBar* m_bar = nullptr;
    QPushButton* m_stop = nullptr;
    QString m_unit;
};
