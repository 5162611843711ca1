#pragma once
// A record a test fills by hand stands for no shot, as every record does until its road says what
// it is. A test whose record is a field shot says so first, as the road that reads a shot file
// does; only then are its picks merged into the traveltime data and its shot's picks found.

#include "base/waveform_store.h"

namespace velk::testing {

inline void MarkFieldShot(WaveformStore& store) { store.Params().pickShape = kPicksOfOneShot; }

}  // namespace velk::testing
