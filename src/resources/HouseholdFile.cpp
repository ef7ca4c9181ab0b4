/*
 * Reads and writes the household text file. loadHousehold resets the household, caps the file's
 * size, reads it whole and hands the text to parseHousehold, which checks the signature line and
 * then fills a Household from child lines and control lines. saveHousehold turns the household
 * back into text with formatHousehold and replaces the file. A failed load is reported and leaves
 * nobody set up, with unreadable set; a later successful save clears that flag. parseControl reads
 * the scan step by comparing it with scanStepText, so any step the file writes reads back the
 * same.
 */
#include "resources/HouseholdFile.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <span>

#include "program/Program.h"

namespace numora {

namespace {

// The first line must be exactly this, once a trailing carriage return is removed.
constexpr std::string_view Signature = "numora-household 1";
constexpr std::string_view ChildTag = "child";
// Far more than forty children's lines; anything larger is no household file.
constexpr uint64_t MostBytes = 64 * 1024;

// Only ASCII letters and hyphens, 1 to PlayerNameLimit of them: "Anne-Marie" passes, while "Jo 2"
// and "" fail. A name can therefore never hold the tab that separates the fields.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > PlayerNameLimit) return false;
    for (char c : name)
        if (!(c == '-' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// fields is what follows "child" and its tab, such as "3\tSam". Everything after the second tab is
// the name, so "3\tSam\tx" fails because of the tab inside the name.
std::optional<Child> parseChild(std::string_view fields) {
    const std::size_t tab = fields.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    Child child;
    std::string_view number = fields.substr(0, tab);
    // The whole number field must be digits: "3x", " 3" and "+3" fail, and so does a value too
    // large for picture.
    auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), child.picture);
    if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
    std::string_view name = fields.substr(tab + 1);
    if (!validName(name)) return std::nullopt;
    child.name = std::string(name);
    return child;
}

// Gives, for example, "numora: household.txt: cannot be read".
void report(Program& program, std::string_view message) {
    program.machine.reportProblem("numora: " + std::string(HouseholdFileName) + ": " + std::string(message));
}

// Reads a control's line into controls; false when its value is none the control takes.
bool parseControl(std::string_view kind, std::string_view value, GrownUpControls& controls) {
    // Any value but "on" sets gate to false. A value other than "off" also fails the check, and
    // that fails the whole file.
    if (kind == "gate") {
        controls.gate = value == "on";
        return value == "on" || value == "off";
    }
    if (kind == "play-time") {
        unsigned minutes = 0;
        // Only a value in PlayTimeChoices is kept. "20" is taken, while "25" and "20 " are
        // refused.
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), minutes);
        const bool known = error == std::errc() && end == value.data() + value.size() &&
                           std::find(PlayTimeChoices.begin(), PlayTimeChoices.end(), minutes) != PlayTimeChoices.end();
        if (known) controls.playMinutes = static_cast<uint8_t>(minutes);
        return known;
    }
    if (kind == "areas") {
        // The line replaces the defaults. "1 2 4" turns on entries 0, 1 and 3 and leaves every
        // other entry off. An empty value offers none, and a repeated digit is harmless.
        controls.areasOffered.fill(false);
        for (char c : value) {
            if (c == ' ') continue;
            if (c < '1' || c > '5') return false;
            controls.areasOffered[static_cast<std::size_t>(c - '1')] = true;
        }
        return true;
    }
    if (kind == "scan") {
        // Matching is by text, so "1.5" finds 1500 but "1.50" finds nothing. A choice of 0 is
        // passed over, so "0" is refused.
        for (uint32_t step : ScanStepChoices)
            if (step > 0 && value == scanStepText(step)) {
                controls.scanStepMs = step;
                return true;
            }
        return false;
    }
    return true;  // a kind of line a later version writes
}

}  // namespace

// Whole seconds, then tenths only when the step has milliseconds. 2000 gives "2" and 1500 gives
// "1.5". 1050 gives "1.0", because the 50 milliseconds are below a tenth.
std::string scanStepText(uint32_t stepMs) {
    std::string text = std::to_string(stepMs / 1000);
    if (stepMs % 1000 != 0) text += "." + std::to_string(stepMs % 1000 / 100);
    return text;
}

std::optional<Household> parseHousehold(std::string_view text, std::string& problem) {
    Household household;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline is still read. A final newline leaves text empty, so it
        // adds no blank line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != Signature) {
                problem = "is not a household file of this version (its first line is not \"" + std::string(Signature) + "\")";
                return std::nullopt;
            }
            continue;
        }
        if (line.empty() || line.starts_with('#')) continue;
        const std::size_t tab = line.find('\t');
        // Without a tab the whole line is the kind. A bare "child" goes on to fail as a child
        // line, while any other line without a tab is passed over.
        if (line.substr(0, tab) != ChildTag) {
            if (tab != std::string_view::npos && !parseControl(line.substr(0, tab), line.substr(tab + 1), household.controls)) {
                problem = "line " + std::to_string(lineNumber) + " is not a control this version knows";
                return std::nullopt;
            }
            continue;
        }
        std::optional<Child> child = tab == std::string_view::npos ? std::nullopt : parseChild(line.substr(tab + 1));
        if (!child) {
            problem = "line " + std::to_string(lineNumber) + " is not a child (child, TAB, picture number, TAB, name)";
            return std::nullopt;
        }
        // Checked before adding, so exactly MostChildren children are allowed and one more fails.
        if (household.children.size() == MostChildren) {
            problem = "has more than " + std::to_string(MostChildren) + " children";
            return std::nullopt;
        }
        household.children.push_back(*child);
    }
    if (lineNumber == 0) {
        problem = "is empty";
        return std::nullopt;
    }
    return household;
}

// Children come first and then only the controls that differ from off. Because parseHousehold
// starts from a default Household, a missing line reads back as its default.
std::string formatHousehold(const Household& household) {
    std::string text = std::string(Signature) + "\n# The children of this copy of Brinwick Numora: child, picture, first name.\n";
    for (const Child& child : household.children)
        text += std::string(ChildTag) + "\t" + std::to_string(child.picture) + "\t" + child.name + "\n";
    const GrownUpControls& controls = household.controls;
    if (controls.gate) text += "gate\ton\n";
    if (controls.playMinutes > 0) text += "play-time\t" + std::to_string(controls.playMinutes) + "\n";
    // When no area is offered this writes "areas" and a tab with an empty value, which
    // parseControl reads back as none offered.
    if (controls.areasOffered != GrownUpControls{}.areasOffered) {
        std::string areas;
        for (std::size_t k = 0; k < controls.areasOffered.size(); ++k)
            if (controls.areasOffered[k]) areas += (areas.empty() ? "" : " ") + std::to_string(k + 1);
        text += "areas\t" + areas + "\n";
    }
    if (controls.scanStepMs > 0) text += "scan\t" + scanStepText(controls.scanStepMs) + "\n";
    return text;
}

void loadHousehold(Program& program) {
    // Reset first, so a missing or failed file leaves nobody set up.
    program.household = {};
    if (!program.machine.entryExists(HouseholdFileName)) return;
    std::unique_ptr<PlatformFile> file = program.machine.openFile(HouseholdFileName);
    uint64_t size = 0;
    std::string text;
    std::string problem;
    if (!file || !file->size(size)) {
        problem = "cannot be read";
    } else if (size > MostBytes) {
        problem = "is too large to be a household file";
    } else {
        text.assign(size, '\0');
        // A short read counts as a failure, so a file cut short is never parsed.
        if (file->read(std::span(reinterpret_cast<uint8_t*>(text.data()), text.size())) != text.size())
            problem = "cannot be read";
        file->close();
    }
    // The text is parsed only when it was read whole. problem already holds the read failure
    // otherwise.
    std::optional<Household> household = problem.empty() ? parseHousehold(text, problem) : std::nullopt;
    if (!household) {
        report(program, problem + "; no children are set up until a grown-up saves the children page");
        program.household.unreadable = true;
        return;
    }
    program.household = std::move(*household);
}

bool saveHousehold(Program& program) {
    const std::string text = formatHousehold(program.household);
    std::unique_ptr<PlatformFile> file = program.machine.createFile(HouseholdFileName);
    // A failed close also counts as failure. The household in memory is left untouched, and
    // unreadable keeps its value.
    if (!file || !file->write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) || !file->close()) {
        report(program, "cannot be written; the children stay as they were");
        return false;
    }
    program.household.unreadable = false;
    return true;
}

}  // namespace numora
