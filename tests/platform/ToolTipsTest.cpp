/*
 * Drives the tip widget returned by zToolTips against a real owner window and the real cursor. The
 * fixture shows an owner at 50,50 sized 200 by 100 and saves the cursor position. Afterwards it
 * hides any tip and puts the cursor back, because later tests reach the same tip through
 * zToolTips. ShowToolTips waits kDelayMs before showing, while ShowToolTipsNow uses kNowMs. The
 * tests then wait up to five seconds for the tip to appear and inspect its geometry and the pixels
 * of its drawing surface.
 */
#include "TipLayout.h"
#include "ToolTips.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An owner widget on screen, the mouse put where each test wants it; the mouse and
// the tip are put back afterwards.
class ToolTipsWindow : public ::testing::Test {
protected:
    ToolTipsWindow()
    {
        // The owner is shown because the tips are tied to it and hide when the mouse leaves it.
        m_owner = std::make_unique<QWidget>();
        m_owner->setGeometry(50, 50, 200, 100);
        m_owner->show();
    }
    ~ToolTipsWindow() override
    {
        // Hiding stops any pending timer as well, so no tip from this test can appear during the
        // next one.
        zToolTips().HideTips();
        QCursor::setPos(m_savedMouse);
    }

    // Waits (bounded) for the tip timer to fire and the tip to show.
    static bool tipShown()
    {
        return QTest::qWaitFor([] { return zToolTips().isVisible(); }, 5000);
    }

    // Member initialisers run before the constructor body, so the cursor position is saved before
    // any test moves it.
    QPoint m_savedMouse = QCursor::pos();
    std::unique_ptr<QWidget> m_owner;
};

} // namespace

TEST_F(ToolTipsWindow, LinesAreWhiteOnBlackAndSizedToTheText)
{
    ToolTips& tips = zToolTips();
    QCursor::setPos(100, 100);
    // Three lines separated by CR LF. The tip's height comes out as three text lines plus 10, and
    // its width as that of the text with one space added.
    const QString text = QStringLiteral("  Mar  12  2004\r\n  Open   20.00\r\n  Vol       N/A");
    tips.ShowToolTipsNow(text, m_owner.get());
    // ShowToolTipsNow sets the shared timer to kNowMs instead of the normal delay.
    EXPECT_EQ(tips.toolTipTimer()->interval(), ToolTips::kNowMs);
    ASSERT_TRUE(tipShown());
    EXPECT_EQ(tips.tipText(), text);
    EXPECT_EQ(tips.tipOwner(), m_owner.get());
    const DrawingSurface& s = tips.surface();
    const QSize size = tipSize(s.textWidth(text + QLatin1Char(' ')), s.textHeight(text));
    // With the cursor at 100,100, the tip's top left is at 110,120, the offset tipRect applies.
    EXPECT_EQ(tips.geometry(), QRect(QPoint(110, 120), size));
    EXPECT_EQ(size.height(), 3 * s.textHeight(QStringLiteral("0")) + 10);
    // Black, with the letters from y 4 down; none above.
    int ink = 0;
    // Every pixel must be palette black or ink from the text. No ink may fall in rows 0 to 3, and
    // more than 50 ink pixels show the text was drawn.
    for (int x = 0; x < size.width(); ++x) {
        for (int y = 0; y < size.height(); ++y) {
            const bool black = s.point(x, y) == qbColor(PaletteIndex::Black);
            ink += !black;
            if (!black && y < 4)
                ADD_FAILURE() << "ink at " << x << "," << y;
        }
    }
    EXPECT_GT(ink, 50);
    EXPECT_EQ(s.point(0, 0), qbColor(PaletteIndex::Black));
    EXPECT_EQ(s.point(size.width() - 1, size.height() - 1), qbColor(PaletteIndex::Black));
}

TEST_F(ToolTipsWindow, OneLineIsCentredInABumpEdgeAfterTheDelay)
{
    ToolTips& tips = zToolTips();
    QCursor::setPos(100, 100);
    tips.ShowToolTips(QStringLiteral("Zoom In"), m_owner.get());
    // Until the delay runs out, the timer is active and the tip is still hidden.
    EXPECT_TRUE(tips.toolTipTimer()->isActive());
    EXPECT_EQ(tips.toolTipTimer()->interval(), ToolTips::kDelayMs);
    EXPECT_FALSE(tips.isVisible());
    ASSERT_TRUE(tipShown());
    const DrawingSurface& s = tips.surface();
    const int w = tips.width();
    const int h = tips.height();
    // The bump: a raised outer edge around a sunken inner one.
    EXPECT_EQ(s.point(0, 0), Edge::kLight);
    // The outer ring is light on the top left and dark shadow on the bottom right, and the ring
    // inside it is the reverse, which makes the bump. Inside, at 3,3 and along the top middle, a
    // single line gets a teal background instead of the black used for several lines.
    EXPECT_EQ(s.point(w - 1, h - 1), Edge::kDarkShadow);
    EXPECT_EQ(s.point(1, 1), Edge::kDarkShadow);
    EXPECT_EQ(s.point(w - 2, h - 2), Edge::kLight);
    EXPECT_EQ(s.point(3, 3), qbColor(PaletteIndex::Teal));
    EXPECT_EQ(s.point(w / 2, 3), qbColor(PaletteIndex::Teal));
}

TEST_F(ToolTipsWindow, NearTheRightEdgeTheTipEndsFifteenPixelsBeforeIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The cursor sits 5 pixels from the right edge of the primary screen, so the tip cannot fit to
    // its right.
    QCursor::setPos(screen.right() - 5, 100);
    zToolTips().ShowToolTipsNow(QStringLiteral("a tip near the edge"), m_owner.get());
    ASSERT_TRUE(tipShown());
    // QRect::right is one less than the exclusive end, hence the - 1. The top stays at 100 + 20
    // because only the horizontal position is moved.
    EXPECT_EQ(zToolTips().geometry().right(), screen.x() + screen.width() - 15 - 1);
    EXPECT_EQ(zToolTips().geometry().top(), 120);
}

TEST_F(ToolTipsWindow, HiddenByTheMouseOverItByLeavingTheOwnerAndByHideTips)
{
    ToolTips& tips = zToolTips();
    QCursor::setPos(100, 100);
    struct Row {
        const char* name;
        void (*hide)(QWidget* owner);
    };
    const Row rows[] = {
        {"the mouse enters the tip",
         [](QWidget*) {
             // The enter event is sent straight to the tip, so no real cursor movement is needed
             // to reach it.
             QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
             QCoreApplication::sendEvent(&zToolTips(), &enter);
         }},
        {"the mouse moves over the tip",
         [](QWidget*) {
             QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), zToolTips().mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&zToolTips(), &move);
         }},
        {"the mouse leaves the owner",
         [](QWidget* owner) {
             QEvent leave(QEvent::Leave);
             // Leaving the owner hides the tip even though the mouse never reached the tip itself.
             QCoreApplication::sendEvent(owner, &leave);
         }},
        {"HideTips", [](QWidget*) { zToolTips().HideTips(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row shows the tip again, so each way of hiding starts from a visible tip, and each
        // must leave the timer stopped too.
        tips.ShowToolTipsNow(QStringLiteral("  line one\r\n  line two"), m_owner.get());
        ASSERT_TRUE(tipShown());
        row.hide(m_owner.get());
        EXPECT_FALSE(tips.isVisible());
        EXPECT_FALSE(tips.toolTipTimer()->isActive());
    }
    // HideTips before the delay is over stops the timer: nothing is left to show.
    tips.ShowToolTips(QStringLiteral("later"), m_owner.get());
    // Called before the delay elapses, so nothing is visible yet; what matters is that the pending
    // show is cancelled.
    tips.HideTips();
    EXPECT_FALSE(tips.toolTipTimer()->isActive());
}
