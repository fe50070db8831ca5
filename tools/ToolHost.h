#pragma once

#include <QString>
#include <QStringList>


// What a tool window asks of the main window. The main window implements it and hands
// it to the tool windows it opens; the tools never see the main window itself.
class ToolHost {
public:
    virtual ~ToolHost() = default;

    // Puts `symbol` into the symbol box mTicker and opens its chart (CrMticker).
    virtual void chartSymbol(const QString& symbol) = 0;
    // Writes `symbols` as the list `name` in the lists folder and reloads the sector
    // list (SaveSymbolList). Nothing happens for a blank name or no symbols.
    virtual void saveToolList(const QStringList& symbols, const QString& name) = 0;
    // Reloads the sector list from the lists folder (LoadGridSector) and redraws it.
    virtual void reloadSectors() = 0;
    // Presses the WrenLines button (cmdWrenLines) for the current chart. False when the
    // program has no such button or it is disabled.
    virtual bool pressWrenLines() = 0;
};
