#pragma once

// Polyline geometry for comparing a written stroke with a model stroke, in
// the 1024 box (any consistent unit works).

#include <span>
#include <vector>

#include "core/teaching/stroke_outline.h"

namespace morvelo {

// `points` without consecutive repeats.
std::vector<BoxPoint> WithoutRepeats(std::span<const BoxPoint> points);

double PolylineLength(std::span<const BoxPoint> points);

// `count` (>= 2) points evenly spaced along the polyline's length, from its
// first point to its last. A polyline of fewer than 2 points, or of no
// length, gives `count` copies of its first point (none when it is empty).
std::vector<BoxPoint> ResampleEvenly(std::span<const BoxPoint> points, size_t count);

// The shape of a stroke, free of where it is and how large: resampled to 30
// points evenly along its length, moved so their mean is the origin, scaled
// by 1 / √((|first|² + |last|²) / 2), then subdivided until no segment is
// longer than 0.05. Empty when that scale is 0 (a stroke whose both ends lie
// on its centre has no comparable shape).
std::vector<BoxPoint> NormalizedShape(std::span<const BoxPoint> points);

// `points` turned by `radians` about the origin (counter-clockwise, y up).
std::vector<BoxPoint> Rotated(std::span<const BoxPoint> points, double radians);

// Whether the discrete Fréchet distance between the polylines (the shortest
// leash that lets two walkers cross them vertex by vertex, each only forward)
// is at most `limit`. Decides without computing the distance, visiting only
// the band of vertex pairs still reachable; false when either is empty.
bool FrechetWithin(std::span<const BoxPoint> a, std::span<const BoxPoint> b, double limit);

}  // namespace morvelo
