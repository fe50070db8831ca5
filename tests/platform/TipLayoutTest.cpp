/*
 * Checks tip geometry. tipSize adds 6 to the text width and 10 to its height. tipRect puts the tip
 * 10 pixels right of and 20 below the mouse; if it would pass the screen's right edge, it is moved
 * left to end 15 pixels before that edge.
 */
#include "TipLayout.h"

#include <gtest/gtest.h>

TEST(TipLayout, SizeAndPlacementByTheMouse)
{
    EXPECT_EQ(tipSize(60, 13), QSize(66, 23));
    const QRect screen(0, 0, 800, 600);
    struct Row {
        const char* name;
        QPoint mouse;
        QPoint topLeft;
    };
    const Row rows[] = {
        {"right of and below the mouse", QPoint(100, 100), QPoint(110, 120)},
        {"just fits at the edge", QPoint(724, 50), QPoint(734, 70)},
        {"one pixel over moves left to end 15 before the edge", QPoint(725, 50), QPoint(719, 70)},
        {"at the edge", QPoint(799, 590), QPoint(719, 610)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // At mouse x 725, the tip would end at 735 + 66 = 801, past 800, so it is placed at 800 -
        // 15 - 66 = 719. At x 724 it ends exactly at 800 and stays put.
        EXPECT_EQ(tipRect(QSize(66, 23), row.mouse, screen), QRect(row.topLeft, QSize(66, 23)));
    }
    // A second screen to the right counts from its own edge.
    EXPECT_EQ(tipRect(QSize(66, 23), QPoint(1590, 0), QRect(800, 0, 800, 600)).right(), 1600 - 15 - 1);
}
