#pragma once

#include "InstallSteps.h"
#include "InstallTargets.h"

#include <QDialog>
#include <QProcessEnvironment>
#include <QStringList>

#include <functional>

class QCheckBox;
class QPushButton;
class InstallProgress;

// The install settings window, shown modally and on top before the main window when
// the program is started with the command line "install". "ok" runs the checked options
// with the progress bar (InstallSteps) and closes the window; closing the window any
// other way runs them too, as the window has no cancel. Every outcome, good or bad,
// is a line of the install log (install.txt in the data root); nothing stops the steps.
class frmInstall : public QDialog {
    Q_OBJECT
public:
    // What the window installs and where.
    struct Setup {
        QString dataRoot;       // where install.txt goes and the companion writes its lists
        QString programPath;    // the program the desktop entry starts
        QString companionPath;  // tarnbeck-symbols
        QProcessEnvironment env;
        DesktopLookup desktopLookup;  // the user's desktop folder, as xdg-user-dir says
    };
    // The running program's own: the program's folders, its file, the companion beside it,
    // the process environment and xdg-user-dir.
    static Setup defaultSetup();

    explicit frmInstall(Setup setup, QWidget* parent = nullptr);
    ~frmInstall() override;

    // Replaces the pause between steps with `wait`, the steps then running one after
    // the other within the click (by default each pause goes by on a timer while the
    // window goes on drawing and answering).
    void setWait(std::function<void(int milliseconds)> wait);
    // The install steps are running (ok was pressed and the window has not closed).
    bool isInstalling() const { return m_running; }

    // The log lines written at this run, without their time stamps.
    QStringList logLines() const { return m_log; }
    int progressPercent() const;
    QString installLogPath() const;

private:
    void install();
    void runNextStep();
    void finish();
    void log(const QString& line);
    QString ensureIcon();
    void addEntry(const QString& folder, bool createFolder, bool executable, const QString& where);
    void startCompanion();

    Setup m_setup;
    std::function<void(int)> m_wait;
    QCheckBox* m_addSymbols = nullptr;
    QCheckBox* m_startMenu = nullptr;
    QCheckBox* m_desktop = nullptr;
    QPushButton* m_ok = nullptr;
    InstallProgress* m_progress = nullptr;
    QStringList m_log;
    QString m_iconPath;
    std::vector<InstallStep> m_steps;  // while the steps run on the timer
    size_t m_nextStep = 0;
    bool m_running = false;
    bool m_done = false;

protected:
    void reject() override;
};
