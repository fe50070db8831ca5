#pragma once

#include <QFont>
#include <QStringList>

// The interface fonts. "DejaVu Sans Condensed" at 11 pixels stands in for the 8.25 pt
// interface font of a 96 dpi screen: its "0" is 6 pixels wide and its lines 13 pixels
// high, and full hinting keeps every advance a whole pixel, so widths counted in
// characters come out as the layouts expect. "DejaVu Sans"
// takes its place where the condensed face is not installed. Sizes are in pixels, so
// the metrics do not depend on the screen's dots per inch.

// The font of chart surfaces, grids, lists and labels (11 pixels).
QFont chartFont();
// The slightly larger font of the chart's quote panels (12 pixels).
QFont panelFont();
// The interface face at `pixelSize` pixels, optionally bold.
QFont uiFont(int pixelSize, bool bold = false);

// The folders Debian's fonts-dejavu packages (and a few other systems) install the faces into.
QStringList interfaceFaceFolders();

// For a program that draws pictures without a display: the font lookup is given the
// regular interface face's file (DejaVu Sans Condensed, else DejaVu Sans) alone (bold is
// then drawn emboldened),
// instead of the machine's whole font configuration. Reading that configuration is most of
// a short-lived program's font set-up, and a picture then looks the same whatever the
// machine's font settings say. Call it before the first font is looked up (before the
// QGuiApplication is made). False, with nothing changed, when no face's file is found in
// `folders`.
bool useInterfaceFacesOnly(const QStringList& folders = interfaceFaceFolders());
