/*
 * Draws the status strip: a label, one numbered box per download connection, the progress,
 * message, failure and data-source labels, and at the right end a clock with a groove that are
 * painted rather than widgets. Each setter stores the full text, shows or hides its label and
 * calls placeChildren. placeChildren lays everything out by hand, boxes from the left and source
 * and clock from the right, and gives each label only its elided text. paintEvent draws the
 * background, the groove and the clock.
 */
#include "StatusStrip.h"

#include "QtColor.h"

#include <QLabel>
#include <QPainter>

DownloaderBox::DownloaderBox(int slot, QWidget* parent) : QWidget(parent), m_slot(slot)
{
    // The name is zero-based: slot 1 becomes dtbDownloader_0.
    setObjectName(QStringLiteral("dtbDownloader_%1").arg(slot - 1));
    setFixedSize(kSize, kSize);
}

QColor DownloaderBox::idleColor() { return toQColor(qbColor(PaletteIndex::LightGrey)); }

void DownloaderBox::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void DownloaderBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), m_color);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Shrunk by one at right and bottom so the 1-pixel outline falls inside the 13 by 13 box.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_slot));
}

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mStatusBox"));
    setFixedHeight(kHeight);
    m_label = new QLabel(QStringLiteral("Internet Connections :"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->adjustSize();
    m_failure = new QLabel(this);
    m_failure->setObjectName(QStringLiteral("lblLastFailure"));
    QPalette failurePalette = m_failure->palette();
    failurePalette.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    m_failure->setPalette(failurePalette);
    m_failure->hide();
    m_source = new QLabel(this);
    m_source->setObjectName(QStringLiteral("lblDataSource"));
    QPalette sourcePalette = m_source->palette();
    sourcePalette.setColor(QPalette::WindowText, QColor(0x80, 0x40, 0));
    m_source->setPalette(sourcePalette);
    m_source->hide();
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblMessage"));
    m_message->hide();
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("lblProgress"));
    m_progress->hide();
    placeChildren();
}

void StatusStrip::showProgress(const QString& text)
{
    // An unchanged text returns at once, so repeated progress reports cost no relayout.
    if (text == m_progressText)
        return;
    m_progressText = text;
    m_progress->setToolTip(text);
    m_progress->setVisible(!text.isEmpty());
    placeChildren();
}

void StatusStrip::setDataSourceText(const QString& text)
{
    m_sourceText = text;
    m_source->setToolTip(text);
    m_source->setVisible(!text.isEmpty());
    placeChildren();
}

void StatusStrip::showMessage(const QString& text)
{
    m_messageText = text;
    m_message->setToolTip(text);
    m_message->setVisible(!text.isEmpty());
    placeChildren();
}

void StatusStrip::showLastFailure(const QString& ticker, const QString& reason, int count)
{
    m_failureText = ticker + QStringLiteral(": ") + reason;
    // Count 1 gives " (1 failure)", count 3 " (3 failures)"; the label's visible text is set
    // later, by fitFailureText inside placeChildren.
    m_failureCount = count == 1 ? QStringLiteral(" (1 failure)") : QStringLiteral(" (%1 failures)").arg(count);
    m_failure->setToolTip(m_failureText + QStringLiteral("\n")
                          + (count == 1 ? QStringLiteral("1 failed download") : QStringLiteral("%1 failed downloads").arg(count))
                          + QStringLiteral(" since going on line."));
    m_failure->show();
    placeChildren();
}

void StatusStrip::clearLastFailure()
{
    m_failureText.clear();
    m_failureCount.clear();
    m_failure->clear();
    m_failure->setToolTip(QString());
    m_failure->hide();
}

void StatusStrip::createConnectionBoxes(int count)
{
    // Earlier boxes are deleted first, so a second call replaces them; a count of 0 or less leaves
    // none.
    qDeleteAll(m_boxes);
    m_boxes.clear();
    for (int slot = 1; slot <= count; ++slot) {
        auto* box = new DownloaderBox(slot, this);
        // Children added to a widget that is already visible stay hidden until shown.
        box->show();
        m_boxes.append(box);
    }
    placeChildren();
}

void StatusStrip::setClockText(const QString& text)
{
    m_clockText = text;
    // The clock's width changes the room left for the labels, and the clock is painted, not a
    // label: hence both the relayout and the update.
    placeChildren();
    update();
}

void StatusStrip::setWindowMaximized(bool maximized)
{
    m_maximized = maximized;
    placeChildren();
    update();
}

QRect StatusStrip::clockRect() const
{
    const int textWidth = fontMetrics().horizontalAdvance(m_clockText);
    // Example: width 400 and a clock text 60 wide give x 340 to 399, or 338 to 397 while
    // maximised.
    const int right = width() - (m_maximized ? 2 : 0);
    return QRect(right - textWidth, 0, textWidth, height());
}

QSize StatusStrip::sizeHint() const { return QSize(400, kHeight); }

void StatusStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (m_clockText.isEmpty())
        return;
    const QRect clock = clockRect();
    p.setPen(grooveDark());
    // Dark line two columns left of the clock, light line one column left, each from y 2 to height
    // - 3 (18 at the fixed height of 21).
    p.drawLine(clock.left() - 2, 2, clock.left() - 2, height() - 3);
    p.setPen(grooveLight());
    p.drawLine(clock.left() - 1, 2, clock.left() - 1, height() - 3);
    p.setPen(palette().windowText().color());
    p.drawText(clock, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_clockText);
}

void StatusStrip::resizeEvent(QResizeEvent*) { placeChildren(); }

void StatusStrip::placeChildren()
{
    m_label->move(4, (height() - m_label->height()) / 2);
    int left = m_label->geometry().right() + 5;
    for (DownloaderBox* box : m_boxes) {
        box->move(left, (height() - box->height()) / 2);
        // Each box advances by its width less one, so neighbours share an edge: with the label
        // ending at x 120 the boxes start at 125, 137, 149.
        left += box->width() - 1;
    }
    // The message and the failure text run from a gap after the last box to a gap before
    // the data source and the groove; the message takes what it needs, at most half while
    // a failure shows.
    int textLeft = (m_boxes.isEmpty() ? m_label->geometry().right() : m_boxes.last()->geometry().right()) + 8;
    // The text area ends 6 pixels short of the groove's dark line, or of the strip's right edge
    // while no clock text is set.
    int textRight = (m_clockText.isEmpty() ? width() : clockRect().left() - 2) - 6;
    if (!m_sourceText.isEmpty()) {
        const QFontMetrics metrics = m_source->fontMetrics();
        // Example: a 600-pixel strip and a source text 250 wide give room = min(252, 200) = 200,
        // and the text is elided to fit.
        const int room = qMax(0, qMin(metrics.horizontalAdvance(m_sourceText) + 2, width() / 3));
        const int sh = m_source->sizeHint().height();
        m_source->setText(metrics.elidedText(m_sourceText, Qt::ElideRight, room));
        m_source->setGeometry(textRight - room, (height() - sh) / 2, room, sh);
        // A 10-pixel gap separates the source label from the labels to its left.
        textRight -= room + 10;
    }
    // The failure label's height centres all three left-hand labels on one line.
    const int h = m_failure->sizeHint().height();
    if (!m_progressText.isEmpty()) {
        const int room = qMax(0, textRight - textLeft);
        // Inside these blocks `width` is the local, not the widget's width(); the progress takes
        // at most half the room between textLeft and textRight.
        const int width = qMin(m_progress->fontMetrics().horizontalAdvance(m_progressText) + 4, room / 2);
        m_progress->setGeometry(textLeft, (height() - h) / 2, width, h);
        m_progress->setText(m_progress->fontMetrics().elidedText(m_progressText, Qt::ElideRight, width));
        textLeft += width + 12;
    }
    if (!m_messageText.isEmpty()) {
        const int room = qMax(0, textRight - textLeft);
        const int wanted = m_message->fontMetrics().horizontalAdvance(m_messageText) + 4;
        // With no failure the message may take all the room; with one, at most half, leaving the
        // rest to the failure.
        const int width = m_failureText.isEmpty() ? qMin(wanted, room) : qMin(wanted, room / 2);
        m_message->setGeometry(textLeft, (height() - h) / 2, width, h);
        // Eliding in the middle keeps both the start and the end of the outcome text.
        m_message->setText(m_message->fontMetrics().elidedText(m_messageText, Qt::ElideMiddle, width));
        textLeft += width + 12;
    }
    // The failure label always gets whatever is left, never a negative width.
    m_failure->setGeometry(textLeft, (height() - h) / 2, qMax(0, textRight - textLeft), h);
    fitFailureText();
}

void StatusStrip::fitFailureText()
{
    if (m_failureText.isEmpty())
        return;
    const QFontMetrics metrics = m_failure->fontMetrics();
    // The count suffix is measured first and always shown whole; only "ticker: reason" is
    // shortened. Example: a label 200 wide and a suffix 70 wide leave 130 for the reason.
    const int room = m_failure->width() - metrics.horizontalAdvance(m_failureCount);
    m_failure->setText(metrics.elidedText(m_failureText, Qt::ElideRight, qMax(0, room)) + m_failureCount);
}
