#pragma once

class NetChart;

// A 1200 x 800 chart of BIG (see writeBigSymbol()) with the volume pane, over a data
// root of its own with the clock at 2 January 2015 18:00 UTC. Made on first use and
// destroyed, with its data root, after the program's last benchmark.
NetChart& bigChart();
