#pragma once
// The visits as a spreadsheet reads them: comma-separated values, one row a visit, the children of
// every history together.

#include <string>
#include <string_view>

#include "report/ReportHistories.h"

namespace numora {

inline constexpr std::string_view CsvFileName = "progress-report.csv";

// RFC 4180 text with a header row; a cell a spreadsheet would take for a formula is kept as text.
std::string visitsCsv(const ReportHistories& histories);
// The text as the data address of a link that downloads it, so that the page needs no other file.
std::string csvDataAddress(std::string_view csv);

}  // namespace numora
