/*
 * Turns the report's visits into comma-separated text, one row per visit after a header, and can
 * wrap that text as a base64 data address. visitsCsv passes every text cell through cell and
 * writes each start as a date column and a time column. It leaves the first-try and wrong-try
 * cells empty where the visit does not know them. csvDataAddress then encodes the text three bytes
 * at a time into four digits, padding the last group with '='.
 */
#include "report/ReportCsv.h"

#include <array>
#include <cstdio>

#include "platform/Calendar.h"
#include "report/ReportFigures.h"
#include "report/ReportSentences.h"

namespace numora {

namespace {

constexpr std::string_view Header =
    "child,date,time,area,skill,problems,right at the first try,wrong tries,missed,finished,seconds,history";
constexpr std::string_view Base64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each quote inside is doubled. A leading =, +, -, @, tab or return gets a ' in front, inside the
// quotes.
std::string cell(std::string_view text) {
    std::string quoted = "\"";
    // A spreadsheet runs a cell that starts like a formula: as text it stays a name.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) quoted += '\'';
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// Writes two columns, date and hours:minutes, split on the day that dayOfMoment gives; for
// example, 3700 seconds into the day gives 01:01.
std::string dateAndTime(int64_t seconds) {
    int64_t day = dayOfMoment(seconds);
    int64_t ofDay = seconds - day * DaySeconds;
    CalendarDate date = dateFromDays(day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d,%02d:%02d", date.year, date.month, date.day,
                  static_cast<int>(ofDay / 3600), static_cast<int>(ofDay / 60 % 60));
    return text;
}

}  // namespace

std::string visitsCsv(const ReportHistories& histories) {
    std::string csv = std::string(Header) + "\r\n";
    for (const KeptVisit& kept : histories.visits) {
        const VisitEntry& visit = kept.visit;
        const std::optional<FirstTries> tries = firstTriesOf(visit);
        std::string missed;
        for (const std::string& name : visit.missed) missed += (missed.empty() ? "" : "; ") + problemText(visit.area, name);
        csv += cell(visit.child) + "," + dateAndTime(visit.startedAt) + "," + cell(areaName(visit.area)) + "," +
               cell(skillName(visit.area)) + "," +
               std::to_string(visit.problems) + "," + (tries ? std::to_string(tries->right) : "") + "," +
               (visit.triesKept ? std::to_string(visit.wrongTries) : "") + "," + cell(missed) + "," +
               (visit.finished ? "yes" : "no") + "," + std::to_string(visit.seconds) + "," +
               cell(histories.sources.at(kept.history)) + "\r\n";
    }
    return csv;
}

std::string csvDataAddress(std::string_view csv) {
    std::string address = "data:text/csv;charset=utf-8;base64,";
    // Four digits for each started group of three bytes: 10 bytes give (10 + 2) / 3 * 4 = 16.
    address.reserve(address.size() + (csv.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < csv.size(); i += 3) {
        uint32_t group = static_cast<uint8_t>(csv[i]) << 16;
        if (i + 1 < csv.size()) group |= static_cast<uint8_t>(csv[i + 1]) << 8;
        if (i + 2 < csv.size()) group |= static_cast<uint8_t>(csv[i + 2]);
        address += Base64Digits[group >> 18 & 63];
        address += Base64Digits[group >> 12 & 63];
        // A group short of bytes writes '=' in place of each digit it lacks.
        address += i + 1 < csv.size() ? Base64Digits[group >> 6 & 63] : '=';
        address += i + 2 < csv.size() ? Base64Digits[group & 63] : '=';
    }
    return address;
}

}  // namespace numora
