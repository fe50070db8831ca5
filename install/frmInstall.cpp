/*
 * A modal dialog offers three checked options and, when "ok" is pressed or the window is closed,
 * turns them into install steps whose hooks write an icon, write menu and desktop entries, and
 * start the companion program. The steps run in one of two ways: all at once through an injected
 * wait function, or one at a time, with runNextStep re-arming a single-shot timer until the list
 * runs out. When the steps run out, finish accepts the dialog. m_running blocks a second start
 * while the steps run, and m_done blocks one after they finish. Every outcome goes through log,
 * which keeps the bare line in memory and appends it, time-stamped, to install.txt under the data
 * root.
 */
#include "frmInstall.h"

#include "AppFolders.h"
#include "Clock.h"
#include "IconArt.h"
#include "InstallProgress.h"
#include "TextFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Options start checked, so each one runs unless the user clears it; `name` becomes the object
// name so the box can be found by name.
QCheckBox* optionBox(const char* name, const char* caption, QWidget* parent)
{
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(true);
    return box;
}

} // namespace

frmInstall::Setup frmInstall::defaultSetup()
{
    Setup s;
    // An empty root from appFolders falls back to defaultDataRoot, so the log and the companion's
    // `--data` argument always get a folder.
    s.dataRoot = appFolders().root.isEmpty() ? defaultDataRoot() : appFolders().root;
    s.programPath = QCoreApplication::applicationFilePath();
    // The companion is expected beside the running program; startCompanion checks that it exists
    // and is executable before running it.
    s.companionPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tarnbeck-symbols"));
    s.env = QProcessEnvironment::systemEnvironment();
    s.desktopLookup = xdgUserDirDesktop;
    return s;
}

frmInstall::frmInstall(Setup setup, QWidget* parent)
    : QDialog(parent), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("frmInstall"));
    setWindowTitle(QStringLiteral("Tarnbeck Install Settings...."));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("Installation options"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    m_addSymbols = optionBox("chkAddSymbols", "    Add sector symbol lists", frame);
    m_startMenu = optionBox("chkStartMenu", "    Add a shortcut to my start menu.", frame);
    m_desktop = optionBox("chkDeskTop", "    Add a shortcut to my desktop.", frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(m_addSymbols);
    frameLayout->addWidget(m_startMenu);
    frameLayout->addWidget(m_desktop);

    m_ok = new QPushButton(QStringLiteral("ok"), this);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setDefault(true);
    m_progress = new InstallProgress(this);
    m_progress->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(new InstallArtwork(this), 0, Qt::AlignTop);
    top->addWidget(frame, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_ok, 0, Qt::AlignRight);
    layout->addWidget(m_progress);

    // Only "ok" is wired here; closing the window reaches install through the reject override.
    connect(m_ok, &QPushButton::clicked, this, &frmInstall::install);
}

frmInstall::~frmInstall() = default;

void frmInstall::setWait(std::function<void(int)> wait)
{
    m_wait = std::move(wait);
}

int frmInstall::progressPercent() const
{
    return m_progress->percent();
}

QString frmInstall::installLogPath() const
{
    return QDir(m_setup.dataRoot).filePath(QStringLiteral("install.txt"));
}

// QDialog::reject is never called, so the window closes only through finish's accept.
void frmInstall::reject()
{
    // Closing the window (its close box, Escape) installs as "ok" does; while the steps
    // run the window stays.
    if (!m_running)
        install();
}

void frmInstall::log(const QString& line)
{
    m_log << line;
    const QString stamp = appClock().nowLocal().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    TextFile::appendLine(installLogPath(), stamp + u' ' + line);
}

QString frmInstall::ensureIcon()
{
    // The result is cached, so the menu and desktop entries share one icon and a failed write is
    // not tried again in the same run.
    if (!m_iconPath.isEmpty())
        return m_iconPath;
    const QString folder = userIconFolder(m_setup.env);
    QString error;
    // writeInstallFile is given the same create-folder and executable flags that addEntry passes
    // through: the icon folder is created and the file is not made executable.
    if (writeInstallFile(folder, QString::fromLatin1(kIconFileName), iconSvg(), true, false, &error)) {
        m_iconPath = QDir(folder).filePath(QString::fromLatin1(kIconFileName));
        log(QStringLiteral("icon written: %1").arg(m_iconPath));
    } else {
        // The theme's name still finds an icon installed with the program.
        m_iconPath = QStringLiteral("tarnbeck");
        log(QStringLiteral("icon not written: %1").arg(error));
    }
    return m_iconPath;
}

void frmInstall::addEntry(const QString& folder, bool createFolder, bool executable, const QString& where)
{
    const QByteArray entry = desktopEntryText(m_setup.programPath, ensureIcon());
    const QString name = QString::fromLatin1(kDesktopEntryName);
    QString error;
    if (writeInstallFile(folder, name, entry, createFolder, executable, &error))
        log(QStringLiteral("%1 shortcut written: %2").arg(where, QDir(folder).filePath(name)));
    else
        log(QStringLiteral("%1 shortcut not written: %2").arg(where, error));
}

void frmInstall::startCompanion()
{
    const QFileInfo companion(m_setup.companionPath);
    // A missing or non-executable companion is only logged; the other steps go on.
    if (!companion.isFile() || !companion.isExecutable()) {
        log(QStringLiteral("sector lists not added: the companion program %1 is missing").arg(m_setup.companionPath));
        return;
    }
    QProcess process;
    process.setProgram(companion.absoluteFilePath());
    process.setArguments({QStringLiteral("--data"), m_setup.dataRoot});
    // The companion reads nothing, and its output and errors are appended to the same install log;
    // startDetached lets it outlive the dialog without install waiting for it.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(installLogPath(), QIODevice::Append);
    process.setStandardErrorFile(installLogPath(), QIODevice::Append);
    if (process.startDetached())
        log(QStringLiteral("started %1 --data %2").arg(companion.absoluteFilePath(), m_setup.dataRoot));
    else
        log(QStringLiteral("sector lists not added: %1 could not be started").arg(companion.absoluteFilePath()));
}

void frmInstall::install()
{
    // A second click, or a close during the run or after it, does nothing.
    if (m_running || m_done)
        return;
    m_running = true;
    m_progress->show();
    m_ok->setEnabled(false);

    InstallOptions options;
    options.addSymbols = m_addSymbols->isChecked();
    options.startMenu = m_startMenu->isChecked();
    options.desktop = m_desktop->isChecked();

    InstallHooks hooks;
    hooks.progress = [this](int percent) { m_progress->setPercent(percent); };
    // The menu entry creates its folder and is not executable; the desktop entry needs an existing
    // desktop folder and is marked executable.
    hooks.addToMenu = [this] { addEntry(applicationsFolder(m_setup.env), true, false, QStringLiteral("menu")); };
    hooks.addToDesktop = [this] {
        addEntry(desktopFolder(m_setup.env, m_setup.desktopLookup), false, true, QStringLiteral("desktop"));
    };
    hooks.startCompanion = [this] { startCompanion(); };
    for (QCheckBox* box : {m_addSymbols, m_startMenu, m_desktop})
        box->setEnabled(false);
    // With an injected wait, runInstallSteps does every step inside this call and the dialog has
    // closed before install returns.
    if (m_wait) {
        hooks.wait = m_wait;
        runInstallSteps(options, hooks);
        finish();
        return;
    }
    // The pauses go by on a timer: the window draws and answers meanwhile.
    m_steps = installSteps(options, hooks);
    m_nextStep = 0;
    runNextStep();
}

void frmInstall::runNextStep()
{
    // With three steps, calls at indexes 0, 1 and 2 each run a step and schedule the next call;
    // the fourth call finds 3 ≥ 3 and finishes.
    if (m_nextStep >= m_steps.size()) {
        finish();
        return;
    }
    const InstallStep& step = m_steps[m_nextStep++];
    step.run();
    // The timer uses this dialog as its context, so a pending call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(step.pauseAfter, this, &frmInstall::runNextStep);
}

void frmInstall::finish()
{
    // Clearing the steps drops their hooks; m_done keeps any later install call, such as one from
    // reject, from doing anything.
    m_steps.clear();
    m_running = false;
    m_done = true;
    accept();
}
