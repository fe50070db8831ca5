#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;

// One box of the status strip per download connection (`dtbDownloader_k` serves
// connection k + 1). It shows the connection's number on the colour of its state.
class DownloaderBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSize = 13;
    // The look of a connection that is free for a fetch: palette 7, light grey.
    static QColor idleColor();

    DownloaderBox(int slot, QWidget* parent);
    int slot() const { return m_slot; }
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_slot;
    QColor m_color = idleColor();
};

// The status strip `mStatusBox`: the label "Internet Connections :" (`Label1`), the
// connection boxes, and at the right end the New York clock with a two-line groove
// (808080 then E0E0E0) to its left. The clock's area moves 2 pixels in while the
// main window is maximised. Between the boxes and the groove, `lblLastFailure` shows
// the latest failed download, "XYZ: reason (3 failures)", its tool tip the whole text,
// and before it `lblMessage` the outcome of the latest data command ("wrote
// csv/ORCL.csv, 5,036 days"); the two share the room, the message first. Left of the
// groove, `lblDataSource` says where the data comes from ("Sample data (replayed)",
// "Data: tiingo") and the source's last problem, shortened to at most a third of the
// strip, its tool tip the whole text. While a list downloads, `lblProgress` right after
// the boxes says how far its history has come ("history 37 of 100: ORCL"), before the
// message and the failure.
class StatusStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 21;
    static QColor grooveDark() { return QColor(0x80, 0x80, 0x80); }
    static QColor grooveLight() { return QColor(0xE0, 0xE0, 0xE0); }

    explicit StatusStrip(QWidget* parent = nullptr);

    // Makes one box per connection, placed left to right after the label, each
    // overlapping its left neighbour's edge by one pixel; all in the idle look.
    void createConnectionBoxes(int count);
    const QList<DownloaderBox*>& connectionBoxes() const { return m_boxes; }

    void setClockText(const QString& text);
    QString clockText() const { return m_clockText; }
    void setWindowMaximized(bool maximized);
    // Where the clock text goes; the groove's two lines are the two columns left of it.
    QRect clockRect() const;

    // Shows the latest failed download of `ticker` and the number of failures so far;
    // the reason is shortened to the room there is, the count always shows.
    void showLastFailure(const QString& ticker, const QString& reason, int count);
    // Empties the failure label.
    void clearLastFailure();
    QLabel* lastFailureLabel() const { return m_failure; }
    // Shows the outcome of a command until the next one; the whole text is the tool tip.
    void showMessage(const QString& text);
    QLabel* messageLabel() const { return m_message; }

    // The download progress ("history 37 of 100: ORCL"); an empty text hides it.
    void showProgress(const QString& text);
    QLabel* progressLabel() const { return m_progress; }

    void setDataSourceText(const QString& text);
    QString dataSourceText() const { return m_sourceText; }
    QLabel* dataSourceLabel() const { return m_source; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void placeChildren();
    void fitFailureText();

    QLabel* m_label;
    QLabel* m_failure;
    QLabel* m_source;
    QString m_sourceText;
    QLabel* m_message;
    QString m_messageText;
    QLabel* m_progress;
    QString m_progressText;
    QString m_failureText;   // "XYZ: reason", before shortening
    QString m_failureCount;  // " (3 failures)"
    QList<DownloaderBox*> m_boxes;
    QString m_clockText;
    bool m_maximized = false;
};
