#pragma once
// The publisher's two telephone numbers, as the information pages and the previews' order page both
// print them: one pair, in the 555-0100..0199 range that is kept for fiction.

#include <string_view>

namespace numora {

inline constexpr std::string_view TollFreeOrderLine = "1-800-555-0175 (toll-free)";
inline constexpr std::string_view OrdersAndInformationLine = "1-503-555-0142";

}  // namespace numora
