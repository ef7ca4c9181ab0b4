#pragma once
// The progress report as one page of HTML that needs nothing else: a line per child at the top, the
// children side by side, then per child and area a sentence and a chart (inline SVG), the visits
// dated after today apart, the latest visits, and a link that downloads every visit as CSV.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/ReportFigures.h"
#include "report/ReportHistories.h"

namespace numora {

inline constexpr std::string_view ReportFileName = "progress-report.html";

// The page of these histories' children, made today (days since 1970-01-01).
std::string progressReportHtml(const ReportHistories& histories, const std::vector<ChildFigures>& children, int64_t today);
// Text for HTML, its five special characters escaped.
std::string escapeHtml(std::string_view text);

}  // namespace numora
