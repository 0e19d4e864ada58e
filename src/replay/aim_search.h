#pragma once
// Searching the shooter's aims with its real trace: which board cell a direction lands in, and
// which valid aims land in a given cell. The replay check asks the second question of every
// recorded landing; the autoplay bot sweeps directions with the first.
//
// Directions are angles in radians from the +x axis of the aim space, strictly between the
// almost-horizontal limits that the shooter refuses. A trace moves the shooter's path and
// prediction fields; it leaves the board untouched.
#include <cstdint>

#include "engine/base/math.h"

namespace zintra {

class BubbleSystem;
class ShottingLine;

// The aim vector of a direction, at the length a finger's aim typically has.
engine::Vec2 AimVector(double angle);
// The distance between the centres of neighbouring cells in a row, in aim-space units.
float GridPitch(const BubbleSystem& board);
// The smallest and largest angles of a valid aim.
double MinAimAngle();
double MaxAimAngle();

// The landing cell index (row × 11 + column) of the aim `v`, or -1 when the aim is not valid or
// its trace predicts no cell.
int TraceCell(ShottingLine& shooter, engine::Vec2 v);

// How far the bubble of the last trace travels: along the traced path to its end and on to the
// centre of the predicted cell, in aim-space units. Used to pick the quickest of several aims.
double TracedPathLength(const ShottingLine& shooter);
// The traced path alone, without the last leg into the cell.
double TracedLineLength(const ShottingLine& shooter);

struct AimSearchResult {
    bool found = false;
    engine::Vec2 aim;           // of the aims traced, the one with the shortest path into the cell
    double widestWindow = 0.0;  // radians: the widest run of directions found that all land there
    int traces = 0;              // how many traces the search spent
};

// Looks for the valid aims whose trace lands in cell (row, column): first the aims straight at
// the cell and at its mirror images in the side walls, then sweeps of all directions (180, then
// 720 between them) refined where neighbouring directions land in different cells. Every window of directions found is
// measured (to 1e-6 rad or 10 % of its width, never wider than it is). The search ends as soon
// as a window at least `wantWindow` radians wide is known; while only narrower ones are, the refinement goes on (to
// about wantWindow / 2) so that a wider one between two sweep directions is not missed. So
// `widestWindow` is the widest found, exact when below `wantWindow`. Spends at most `maxTraces`
// traces. Once an aim is found, the lines to the cell's wall images that are shorter than its
// path are swept around, so that `aim` is the quickest of the windows the dense sweep would see.
// A narrow window can still be missed; not finding an aim proves nothing on its own.
AimSearchResult FindAimInto(ShottingLine& shooter, int row, int column, int maxTraces, double wantWindow = 0.0);

}  // namespace zintra
