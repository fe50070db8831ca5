#pragma once

#include "ServiceHosts.h"
#include "UpstreamSettings.h"

#include <QDate>
#include <QDialog>

#include <functional>

class DataSourceTrial;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// Data > "Data Source…": where the program's data comes from. The user chooses the
// sample data (`optSample`), tiingo with a token (`optTiingo`, `txtToken`, and its address
// `txtBase` only to point at a proxy or a test service), a provider's
// CSV address (`optCsv`, `txtHistory`, `cboSymbolCase`, `txtSymbolSuffix`) or another
// quote service's hosts (`optHosts`, `txtQuoteHost`, `txtIndexHost`, `txtHistoryHost`);
// `cboPrices` picks adjusted or raw prices. "Test" (`cmdTest`) fetches the last days of
// the symbol in `txtTestSymbol` from the chosen source and shows the first rows or the
// failure in words in `txtTestResult`. "Save" (`cmdSave`) writes services.ini in the
// data root, whole or not at all, and calls the saved handler so that the new source
// is used at once; a file that cannot be written is said through dialogs() and the
// window stays open. The token is shown as dots and never written into a message.
class frmDataSource : public QDialog {
    Q_OBJECT
public:
    explicit frmDataSource(const QString& dataRoot, QWidget* parent = nullptr);
    ~frmDataSource() override;

    // Called after services.ini was written.
    void setSavedHandler(std::function<void()> saved) { m_saved = std::move(saved); }
    // The last day a test asks for; today unless a test sets it.
    void setToday(const QDate& today) { m_today = today; }

    // The choice on the form as settings; false with `error` when it cannot be used.
    bool choice(ServiceHosts& hosts, UpstreamSettings& upstream, QString* error) const;

    void test();
    bool save();

signals:
    // A test has finished; its text is in `txtTestResult`.
    void testFinished(bool ok);

private:
    void fill();
    void showChoice();

    QString m_root;
    UpstreamSettings m_loaded;
    std::function<void()> m_saved;
    QDate m_today;
    DataSourceTrial* m_trial;
    QRadioButton* m_sample;
    QRadioButton* m_tiingo;
    QRadioButton* m_csv;
    QRadioButton* m_hosts;
    QLineEdit* m_token;
    QLineEdit* m_base;
    QComboBox* m_prices;
    QLineEdit* m_history;
    QComboBox* m_symbolCase;
    QLineEdit* m_suffix;
    QLineEdit* m_quoteHost;
    QLineEdit* m_indexHost;
    QLineEdit* m_historyHost;
    QLineEdit* m_testSymbol;
    QPushButton* m_testButton;
    QPlainTextEdit* m_result;
};
