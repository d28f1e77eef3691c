#pragma once
// Tall scroll bars painted in bands. Qt's raster engine hands every fill of 96 rows or
// more to its thread pool and waits for it; a vertical bar's groove and edges are such
// fills, and waking another core for a few thousand pixels costs far more than filling
// them here. Each band of 64 rows is drawn on a picture of its own and copied in; the
// pixels come out as before.
class QScrollBar;

namespace teselas {

// Gives `barra` the application's style, painting in bands. Does nothing when that
// style cannot be made again by name (a style set up in code), which then stays.
void pintaEnBandas(QScrollBar* barra);

}  // namespace teselas
