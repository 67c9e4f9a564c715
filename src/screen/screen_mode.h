#pragma once
// Screen modes: SetScreenMode, ClearScreen, the key legend, and the
// mode-change handshake with the frame builder.

#include <cstdint>

#include "screen/frame_handshake.h"

namespace terrivox {

// SetScreenMode `given` bits.
constexpr std::uint32_t kModeGiven = 1u << 0;
constexpr std::uint32_t kActivePageGiven = 1u << 2;
constexpr std::uint32_t kVisiblePageGiven = 1u << 3;

// ClearScreen `given` bits.
constexpr std::uint32_t kClearKindGiven = 1u << 0;
constexpr std::uint32_t kClearColorGiven = 1u << 1;

void SetScreenMode(std::int32_t mode, std::int32_t activePage, std::int32_t visiblePage, std::uint32_t given);
void ClearScreen(std::int32_t kind, std::int32_t color, std::uint32_t given);

void HideKeyLegend();
void DrawKeyLegend();

// Holds the frame builder off the pages while they are replaced (when the
// presentation runs), and lets it go again.
void BeginPageChange();
void EndPageChange();

}  // namespace terrivox
