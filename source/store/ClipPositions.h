#pragma once

// The clip window's positions: one per clip button, 0 at the bottom of the
// stack to kNewestPosition at its top. With n clips in the filtered list,
// position p shows filtered index n + p - kClipPositions, so the newest clip
// is always at kNewestPosition and the positions below kClipPositions - n
// are empty. This is the window's size, not the history's length (clipMax).
inline constexpr int kClipPositions = 12;
inline constexpr int kNewestPosition = kClipPositions - 1;

// How many clips the history keeps besides the sticky ones (clipMax): the
// oldest non-sticky clip goes when a new one would make it more.
inline constexpr int kHistoryLength = 12;
