/*
 * A dialog for choosing where the quote service takes its data from: the bundled sample, tiingo, a
 * CSV template or another quote service's hosts. It can test the choice on one symbol and save it
 * to services.ini. fill() loads both sections of the file into the widgets and ticks one option,
 * and showChoice() enables only the fields that option uses. choice() turns the widgets into a
 * ServiceHosts and UpstreamSettings pair, reusing the settings parser to validate addresses.
 * test() and save() both go through choice(), so a value that cannot be saved is not tested
 * either. test() hands the result to DataSourceTrial and reports through testFinished, while
 * save() writes the file and then calls m_saved.
 */
#include "frmDataSource.h"

#include "DataSourceTrial.h"
#include "Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Returns the same pointer so creating and naming a widget fit in one expression.
template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

frmDataSource::frmDataSource(const QString& dataRoot, QWidget* parent)
    : QDialog(parent), m_root(dataRoot), m_trial(new DataSourceTrial(this))
{
    setObjectName(QStringLiteral("frmDataSource"));
    setWindowTitle(QStringLiteral("Data Source"));

    m_sample = named(new QRadioButton(QStringLiteral("Sample data (replayed): the bundled histories, not today's market")),
                     "optSample");
    m_tiingo = named(new QRadioButton(QStringLiteral("tiingo: end-of-day prices of US stocks with a free account's token")),
                     "optTiingo");
    m_csv = named(new QRadioButton(QStringLiteral("A provider's daily CSV, by its address")), "optCsv");
    m_hosts = named(new QRadioButton(QStringLiteral("Another quote service's hosts")), "optHosts");

    m_token = named(new QLineEdit, "txtToken");
    // Masks the token on screen.
    m_token->setEchoMode(QLineEdit::Password);
    m_base = named(new QLineEdit, "txtBase");
    // The placeholder shows the default address; an empty box means that default (see fill() and
    // choice()).
    m_base->setPlaceholderText(UpstreamSettings().base);
    m_prices = named(new QComboBox, "cboPrices");
    m_prices->addItems({QStringLiteral("adjusted"), QStringLiteral("raw")});
    m_history = named(new QLineEdit, "txtHistory");
    m_history->setPlaceholderText(QStringLiteral("https://.../{symbol}?from={from}&to={to}&key={token}"));
    m_symbolCase = named(new QComboBox, "cboSymbolCase");
    m_symbolCase->addItems({QStringLiteral("as typed"), QStringLiteral("lower"), QStringLiteral("upper")});
    m_suffix = named(new QLineEdit, "txtSymbolSuffix");
    m_quoteHost = named(new QLineEdit, "txtQuoteHost");
    m_indexHost = named(new QLineEdit, "txtIndexHost");
    m_historyHost = named(new QLineEdit, "txtHistoryHost");
    m_testSymbol = named(new QLineEdit(QStringLiteral("MSFT")), "txtTestSymbol");
    m_testButton = named(new QPushButton(QStringLiteral("Test")), "cmdTest");
    m_result = named(new QPlainTextEdit, "txtTestResult");
    m_result->setReadOnly(true);
    m_result->setMinimumHeight(120);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Token"), m_token);
    form->addRow(QStringLiteral("tiingo address"), m_base);
    form->addRow(QStringLiteral("Prices"), m_prices);
    form->addRow(QStringLiteral("CSV address"), m_history);
    form->addRow(QStringLiteral("Symbol case"), m_symbolCase);
    form->addRow(QStringLiteral("Symbol suffix"), m_suffix);
    form->addRow(QStringLiteral("Quote host"), m_quoteHost);
    form->addRow(QStringLiteral("Index host"), m_indexHost);
    form->addRow(QStringLiteral("History host"), m_historyHost);

    auto* testRow = new QHBoxLayout;
    testRow->addWidget(new QLabel(QStringLiteral("Symbol")));
    testRow->addWidget(m_testSymbol);
    testRow->addWidget(m_testButton);

    auto* buttons = new QDialogButtonBox;
    QPushButton* saveButton = named(buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole), "cmdSave");
    QPushButton* cancelButton =
        named(buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), "cmdCancel");

    auto* layout = new QVBoxLayout(this);
    // All four radio buttons get the dialog as parent through this layout, so Qt's
    // auto-exclusivity lets only one be ticked at a time.
    for (QRadioButton* option : {m_sample, m_tiingo, m_csv, m_hosts})
        layout->addWidget(option);
    layout->addLayout(form);
    layout->addLayout(testRow);
    layout->addWidget(m_result);
    layout->addWidget(buttons);

    // Both the toggle that unticks and the one that ticks run showChoice(), which reads every
    // option afresh.
    for (QRadioButton* option : {m_sample, m_tiingo, m_csv, m_hosts})
        connect(option, &QRadioButton::toggled, this, &frmDataSource::showChoice);
    connect(m_testButton, &QPushButton::clicked, this, &frmDataSource::test);
    // The dialog closes only when save() succeeds; otherwise it stays open with the user's entries
    // after showing the error.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Runs last, once every widget exists and the toggled signals are connected.
    fill();
}

frmDataSource::~frmDataSource() = default;

void frmDataSource::fill()
{
    const ServiceHosts hosts = readServiceHosts(m_root);
    // Kept because choice() carries over fields the dialog does not show (request limits,
    // time-out, ca_file) and compares the token against it.
    m_loaded = readUpstreamSettings(m_root);
    m_quoteHost->setText(hosts.quote.isSet() ? hosts.quote.authority() : QString());
    m_indexHost->setText(hosts.index.isSet() ? hosts.index.authority() : QString());
    m_historyHost->setText(hosts.history.isSet() ? hosts.history.authority() : QString());
    m_token->setText(m_loaded.token);
    // The default address shows as an empty box, so saving without editing leaves base= out of the
    // file.
    m_base->setText(m_loaded.base == UpstreamSettings().base ? QString() : m_loaded.base);
    m_prices->setCurrentIndex(m_loaded.prices == PriceBasis::Raw ? 1 : 0);
    m_history->setText(m_loaded.historyTemplate);
    // The indices follow the order of the items in m_symbolCase: 0 as typed, 1 lower, 2 upper.
    m_symbolCase->setCurrentIndex(m_loaded.symbolCase == QLatin1String("lower")   ? 1
                                  : m_loaded.symbolCase == QLatin1String("upper") ? 2
                                                                                  : 0);
    m_suffix->setText(m_loaded.symbolSuffix);
    // The hosts option wins only when all three hosts are set; a partly filled [services] section
    // falls through to the upstream source.
    if (hosts.quote.isSet() && hosts.index.isSet() && hosts.history.isSet())
        m_hosts->setChecked(true);
    else if (m_loaded.source == UpstreamSource::Tiingo)
        m_tiingo->setChecked(true);
    else if (m_loaded.source == UpstreamSource::Csv)
        m_csv->setChecked(true);
    else
        m_sample->setChecked(true);
    showChoice();
}

void frmDataSource::showChoice()
{
    // Token and price basis serve both providers. Test stays enabled for the hosts option as well,
    // which is tried through its history host.
    const bool provider = m_tiingo->isChecked() || m_csv->isChecked();
    m_token->setEnabled(provider);
    m_prices->setEnabled(provider);
    m_base->setEnabled(m_tiingo->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{m_history, m_symbolCase, m_suffix})
        w->setEnabled(m_csv->isChecked());
    for (QLineEdit* w : {m_quoteHost, m_indexHost, m_historyHost})
        w->setEnabled(m_hosts->isChecked());
    m_testButton->setEnabled(!m_sample->isChecked());
}

bool frmDataSource::choice(ServiceHosts& hosts, UpstreamSettings& upstream, QString* error) const
{
    // Both results start empty so fields of options not chosen never leak in. The sample option
    // returns them this way, which servicesIniText turns into empty text.
    hosts = ServiceHosts();
    upstream = UpstreamSettings();
    // Carried over from the loaded file, since the dialog has no fields for them.
    upstream.requestsPerHour = m_loaded.requestsPerHour;
    upstream.requestsPerDay = m_loaded.requestsPerDay;
    upstream.timeoutSeconds = m_loaded.timeoutSeconds;
    upstream.caFile = m_loaded.caFile;
    upstream.cacheDir = upstreamCacheDir(m_root);
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (m_sample->isChecked())
        return true;
    if (m_hosts->isChecked()) {
        const struct {
            QLineEdit* box;
            ServiceEndpoint* endpoint;
            const char* name;
        } rows[] = {{m_quoteHost, &hosts.quote, "quote"}, {m_indexHost, &hosts.index, "index"},
                    {m_historyHost, &hosts.history, "history"}};
        // Each of the three boxes must parse; the first bad one stops with its name and trimmed
        // text. Choosing hosts leaves `upstream` unset, so a save drops any [upstream] section.
        for (const auto& row : rows)
            if (!parseEndpoint(row.box->text(), *row.endpoint))
                return fail(QStringLiteral("The %1 host \"%2\" is not a host[:port].")
                                .arg(QLatin1String(row.name), row.box->text().trimmed()));
        return true;
    }
    upstream.token = m_token->text().trimmed();
    // An unchanged token keeps its environment flag, so a token from TARNBECK_TOKEN stays out of
    // the file; a token typed or edited here is written into it.
    if (upstream.token == m_loaded.token)
        upstream.tokenFromEnvironment = m_loaded.tokenFromEnvironment;
    upstream.prices = m_prices->currentIndex() == 1 ? PriceBasis::Raw : PriceBasis::Adjusted;
    if (m_tiingo->isChecked()) {
        upstream.source = UpstreamSource::Tiingo;
        if (!m_base->text().trimmed().isEmpty()) {
            QStringList problems;
            // Validates the address with the file's own parser through a one-line [upstream] text:
            // any problem line means it was rejected, and the parser's trailing-slash trimming
            // applies too.
            const UpstreamSettings given =
                parseUpstreamSettings(QStringLiteral("[upstream]\nbase=%1\n").arg(m_base->text().trimmed()), &problems);
            if (!problems.isEmpty())
                return fail(QStringLiteral("The tiingo address must be an http or https address."));
            upstream.base = given.base;
        }
        // Checked after the address, so a bad address is reported first; the csv branch below asks
        // for no token.
        if (upstream.token.isEmpty())
            return fail(QStringLiteral("tiingo needs a token: sign up for a free account on its web site and copy "
                                       "the token from the account's API page."));
        return true;
    }
    QStringList problems;
    const QString ini = QStringLiteral("[upstream]\nsource=csv\nhistory=%1\n").arg(m_history->text().trimmed());
    // The parser resets the source to None when the template lacks {symbol} or is not http or
    // https, so an unset result means the template was rejected.
    const UpstreamSettings csv = parseUpstreamSettings(ini, &problems);
    if (!csv.isSet())
        return fail(QStringLiteral("The CSV address must be an http or https address holding {symbol}."));
    upstream.source = UpstreamSource::Csv;
    upstream.historyTemplate = csv.historyTemplate;
    upstream.symbolCase = m_symbolCase->currentIndex() == 1 ? QStringLiteral("lower")
        : m_symbolCase->currentIndex() == 2                 ? QStringLiteral("upper")
                                                            : QString();
    upstream.symbolSuffix = m_suffix->text().trimmed();
    return true;
}

void frmDataSource::test()
{
    ServiceHosts hosts;
    UpstreamSettings upstream;
    QString error;
    if (!choice(hosts, upstream, &error)) {
        m_result->setPlainText(error);
        emit testFinished(false);
        return;
    }
    // Trimmed and upper-cased, e.g. " msft" becomes "MSFT", matching the upper-case symbols of
    // UpstreamRequest.
    const QString symbol = m_testSymbol->text().trimmed().toUpper();
    if (symbol.isEmpty()) {
        m_result->setPlainText(QStringLiteral("Type a symbol to test with."));
        emit testFinished(false);
        return;
    }
    m_result->setPlainText(QStringLiteral("Fetching %1\u2026").arg(symbol));
    // Disabled until the trial calls `done`, so a second test cannot start while one is running.
    m_testButton->setEnabled(false);
    // A valid m_today replaces the current date, which fixes the date range the trial fetches.
    const QDate today = m_today.isValid() ? m_today : QDate::currentDate();
    const auto done = [this](bool ok, const QString& text) {
        m_result->setPlainText(text);
        m_testButton->setEnabled(true);
        emit testFinished(ok);
    };
    // For the hosts option only the history endpoint is tried; choice() checked the quote and
    // index hosts only for their form.
    if (m_hosts->isChecked())
        m_trial->tryHistoryHost(hosts.history, symbol, today, done);
    else
        m_trial->tryProvider(upstream, symbol, today, done);
}

bool frmDataSource::save()
{
    ServiceHosts hosts;
    UpstreamSettings upstream;
    QString error;
    if (!choice(hosts, upstream, &error)) {
        dialogs().message(error, QStringLiteral("Data Source"));
        return false;
    }
    if (!writeServicesIni(m_root, hosts, upstream, &error)) {
        // The error passes through shown(), so the token cannot appear in the message.
        dialogs().message(QStringLiteral("The data source was not saved: %1").arg(upstream.shown(error)),
                          QStringLiteral("Data Source"));
        return false;
    }
    // Runs only after a successful write; the callback may be unset.
    if (m_saved)
        m_saved();
    return true;
}
