#pragma once

#include "ToolHost.h"

// A tool host that does nothing: for tool windows opened on their own in tests and
// benchmarks, where charting a symbol or saving a list has nowhere to go.
class QuietToolHost final : public ToolHost {
public:
    void chartSymbol(const QString&) override {}
    void saveToolList(const QStringList&, const QString&) override {}
    void reloadSectors() override {}
    bool pressWrenLines() override { return false; }
};
