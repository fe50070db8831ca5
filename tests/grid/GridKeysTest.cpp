/*
 * Tests the grid's key handling and in-place editing on GridData built by makeGrid. GridKeyDown
 * moves CurRow and CurCol, scrolls, and reports through GridKeyEffect whether it handled a key,
 * moved the row or wants an edit. StartEdit opens an edit on the current cell through a
 * GridEditBox, and EditKey then either commits the box text to the cell, cancels, or passes the
 * key on. FakeEditBox stands in for the edit widget and records what these calls do to it.
 */
#include "Dialogs.h"
#include "GridFixture.h"
#include "GridKeys.h"
#include "ScopedGlobals.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

namespace {

// Holds only placement, text and visibility, so StartEdit and EditKey can be checked without a
// real editor widget.
class FakeEditBox final : public GridEditBox {
public:
    void placeAt(const GridRect& r) override { rect = r; }
    void setText(const QString& t) override { content = t; }
    QString text() const override { return content; }
    void showFocused() override { shown = true; }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }

    GridRect rect;
    QString content;
    bool shown = false;
};


} // namespace

// Columns move in display order (ColOrder), not index order. From index 2, the first shown, Right
// goes to index 0, and index 1, the last shown, is where Right stops. Page moves are clamped to
// the first and last rows, and rowMoved is true only when the row changes.
TEST(GridKeys, NavigationStopsAtTheEnds)
{
    struct Row {
        const char* name;
        int row, col;
        int key;
        int newRow, newCol;
        bool rowMoved;
    };
    // Ten rows, page of three rows; columns shown in the order 2, 0, 1.
    const Row rows[] = {
        {"down", 4, 0, Qt::Key_Down, 5, 0, true},
        {"up at the top stays", 0, 0, Qt::Key_Up, 0, 0, false},
        {"down at the bottom stays", 9, 0, Qt::Key_Down, 9, 0, false},
        {"page down", 2, 0, Qt::Key_PageDown, 5, 0, true},
        {"page down stops at the last row", 8, 0, Qt::Key_PageDown, 9, 0, true},
        {"page up stops at the first row", 1, 0, Qt::Key_PageUp, 0, 0, true},
        {"right follows the display order", 3, 2, Qt::Key_Right, 3, 0, false},
        {"right from the middle", 3, 0, Qt::Key_Right, 3, 1, false},
        {"right at the last column stays", 3, 1, Qt::Key_Right, 3, 1, false},
        {"left at the first column stays", 3, 2, Qt::Key_Left, 3, 2, false},
        {"left follows the display order", 3, 0, Qt::Key_Left, 3, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GridData g = makeGrid(10);
        g.ColOrder = {2, 0, 1};
        g.VScrollPage = 3;
        g.CurRow = row.row;
        g.CurCol = row.col;
        const GridKeyEffect e = GridKeyDown(g, row.key);
        EXPECT_TRUE(e.handled);
        EXPECT_EQ(g.CurRow, row.newRow);
        EXPECT_EQ(g.CurCol, row.newCol);
        EXPECT_EQ(e.rowMoved, row.rowMoved);
    }
}

// Rows 0 to 2 are shown at scroll 0. Down to row 3 scrolls to 1, so rows 1 to 3 are shown.
// PageDown moves the row by the page of 3 to row 6 and scrolls to 6 − 3 + 1 = 4, which keeps the
// current row on the last visible line.
TEST(GridKeys, MovingPastTheVisibleRowsScrolls)
{
    GridData g = makeGrid(10, {40, 60, 50}, 200, 19 + 3 * 17);
    g.VScrollMax = 7;
    g.VScrollPage = 3;
    g.CurRow = 2;
    GridKeyDown(g, Qt::Key_Down);
    EXPECT_EQ(g.VScrollValue, 1);
    GridKeyDown(g, Qt::Key_PageDown);
    EXPECT_EQ(g.CurRow, 6);
    EXPECT_EQ(g.VScrollValue, 4);
}

// Insert, Delete, Return and letters are neither handled nor turned into an edit; only Space asks
// for one.
TEST(GridKeys, OtherKeysAreLeftToTheOwner)
{
    GridData g = makeGrid(3);
    for (int key : {Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Return, Qt::Key_A}) {
        const GridKeyEffect e = GridKeyDown(g, key);
        EXPECT_FALSE(e.handled);
        EXPECT_FALSE(e.startEdit);
    }
    EXPECT_TRUE(GridKeyDown(g, Qt::Key_Space).startEdit);
}

// The cell text is trimmed of its trailing space before it goes into the box, and a starting edit
// drops any pending mouse mode.
TEST(GridEdit, StartEditPlacesTheBoxInsideTheCurrentCell)
{
    GridData g = makeGrid(3);
    g.CurRow = 1;
    g.CurCol = 1;
    g.Cell(1, 1).Text = QStringLiteral("12.50 ");
    GridMouseState mouse;
    mouse.mode = GridMouseMode::NearBorder;
    FakeEditBox box;
    ASSERT_TRUE(StartEdit(g, mouse, box));
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.content, "12.50");
    EXPECT_EQ(box.rect, (GridRect{41, 37, 99, 52}));
    EXPECT_EQ(mouse.mode, GridMouseMode::Idle);
}

// Each refusal leaves the box hidden and the edit not started. Only a current row past the last of
// the three rows beeps. During a press the box is left alone. The dialogs scope sends the beeps to
// a counter for this row only.
TEST(GridEdit, StartEditRefusals)
{
    struct Row {
        const char* name;
        int row, col;
        bool pressed;
        int beeps;
    };
    const Row rows[] = {
        {"title row", -1, 0, false, 0},
        {"no current column", 1, -1, false, 0},
        {"past the last row beeps", 3, 0, false, 1},
        {"a press under way", 1, 0, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScriptedDialogs scripted;
        DialogsScope d(scripted);
        GridData g = makeGrid(3);
        g.CurRow = row.row;
        g.CurCol = row.col;
        g.Pressed = row.pressed;
        GridMouseState mouse;
        FakeEditBox box;
        box.shown = true;
        EXPECT_FALSE(StartEdit(g, mouse, box));
        EXPECT_EQ(box.shown, row.pressed) << "hidden unless a press is under way";
        EXPECT_EQ(scripted.beeps(), row.beeps);
    }
}

// EditCol forces the edit onto its column whatever column was current, so the box gets column 0's
// text for row 2.
TEST(GridEdit, EditColumnTakesTheEdit)
{
    GridData g = makeGrid(3);
    g.EditCol = 0;
    g.CurRow = 2;
    g.CurCol = 1;
    GridMouseState mouse;
    FakeEditBox box;
    ASSERT_TRUE(StartEdit(g, mouse, box));
    EXPECT_EQ(g.CurCol, 0);
    EXPECT_EQ(box.content, "R2");
}

// Esc keeps the old text, sets EditCancelled and hides the box. Enter and keypad Enter store the
// box text through the column's format: a trailing space on a price column and a leading space on
// the symbol column. Any other key leaves the box open and is not swallowed. On a commit the
// cell's previous text comes back through old.
TEST(GridEdit, EscCancelsAndEnterStoresThroughTheFormat)
{
    struct Row {
        const char* name;
        int col;
        int key;
        bool committed;
        QString cell;
        bool cancelled;
    };
    const Row rows[] = {
        {"Esc leaves the cell", 1, Qt::Key_Escape, false, "r1c1", true},
        {"Enter on a price column shows two decimals", 1, Qt::Key_Return, true, "7.25 ", false},
        {"keypad Enter too", 1, Qt::Key_Enter, true, "7.25 ", false},
        {"Enter on the symbol column", 0, Qt::Key_Return, true, " 7.25", false},
        {"another key passes through", 1, Qt::Key_A, false, "r1c1", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GridData g = makeGrid(3);
        g.CurRow = 1;
        g.CurCol = row.col;
        GridMouseState mouse;
        FakeEditBox box;
        ASSERT_TRUE(StartEdit(g, mouse, box));
        box.content = QStringLiteral("7.25");
        QString old;
        EXPECT_EQ(EditKey(g, row.key, box, &old), row.committed);
        EXPECT_EQ(g.Cell(row.col, 1).Text, row.cell);
        EXPECT_EQ(g.EditCancelled, row.cancelled);
        EXPECT_EQ(box.shown, row.key == Qt::Key_A);
        EXPECT_EQ(EditKeySwallowed(row.key), row.key != Qt::Key_A);
        if (row.committed)
            EXPECT_EQ(old, row.col == 0 ? " R1" : "r1c1");
    }
}
