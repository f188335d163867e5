// The table of figures, the checks of every run, the targets and the notes.
#pragma once

#include "Benchmark.h"

void printReport(const Sizes& sizes, bool quick, const BaselineFigures& bare,
                 const BaselineFigures& logged, const BridgeFigures& bridge);

// 1 when a run lost, reordered, doubled or changed a text (or texts were left
// over), 2 when nothing failed but a part of the bridge could not be
// measured, 0 when everything ran clean.
int exitStatus(const BaselineFigures& bare, const BaselineFigures& logged,
               const BridgeFigures& bridge);
