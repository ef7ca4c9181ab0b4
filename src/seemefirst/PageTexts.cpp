/*
 * Holds the fifteen information pages as fixed tables of positioned lines, and turns one page into
 * the lines to draw for a given copy of the program. informationPage maps a page number onto the
 * Pages table, clamping it into range. drawnLines walks that page's lines in table order. It keeps
 * or drops each line by its LineShows tag, the volume number and where the files are kept, and it
 * builds the text of the lines that carry a volume number. Lines that replace each other share a
 * height, so only one of each pair is ever drawn for a given FilesKept.
 */
#include "seemefirst/PageTexts.h"

#include <algorithm>
#include <array>

#include "scenes/OrderNumbers.h"

namespace numora {

namespace {

// Short alias so the tables stay readable; a line whose x is C (CentredLine) is drawn centred on
// the page rather than starting at an x.
constexpr int16_t C = CentredLine;

// Each entry is y, x, text and an optional LineShows tag; untagged lines default to Always.
// Heights rise down the page.
constexpr PageLine Welcome[] = {
    {50, C, "This section will describe the"},
    {62, C, "Brinwick Series."},
    {74, C, "To use this section, click"},
    {86, C, "the mouse on the buttons"},
    {98, C, "at the bottom of your screen."},
    {120, C, "Return - back to the main menu"},
    {132, C, "<<<< - back one page"},
    {144, C, ">>>> - ahead one page"},
};

// The last line is completed at draw time: on volume 1's copy it reads "This is Volume 1!".
constexpr PageLine AboutTheSeries[] = {
    {50, C, "Designed by an elementary school"},
    {60, C, "teacher, the Brinwick Series of"},
    {70, C, "educational programs is designed"},
    {80, C, "to teach basic reading and math"},
    {90, C, "skills to children from ages 4 to 7."},
    {110, C, "There are 3 volumes in this series:"},
    {120, 80, "Volume 1: Numora"},
    {130, 80, "Volume 2: Letrisa"},
    {140, 80, "Volume 3: Vellamo"},
    {152, C, "This is Volume ", LineShows::FollowedByVolumeNumber},
};

constexpr PageLine AboutTheAreas[] = {
    {50, C, "Each volume in the Brinwick"},
    {62, C, "Series has 5 content areas."},
    {78, C, "Select an area by clicking on one"},
    {90, C, "of the portraits in the main"},
    {102, C, "menu screen.  The \"See Me First\""},
    {114, C, "option will also let you adjust"},
    {126, C, "music & sound, see the scoreboard"},
    {138, C, "to evaluate progress, and"},
    {150, C, "preview other volumes!"},
};

// Shared by the three volume pages; each tags it OnOtherVolumesPages, so a copy does not suggest
// previews on the page about itself.
constexpr std::string_view PreviewsHint = "See Previews for a demonstration!";

// Paired with describesVolume 1 in Pages; drawnLines compares that number, not the page position,
// with the running volume.
constexpr PageLine Numora[] = {
    {50, C, "Volume 1 explores a range"},
    {62, C, "of beginning math skills."},
    {74, 86, "Area 1: Counting"},
    {86, 86, "Area 2: Numeral Sequencing"},
    {98, 86, "Area 3: Simple Addition"},
    {110, 86, "Area 4: Simple Subtraction"},
    {122, 86, "Area 5: Number Words"},
    {134, C, PreviewsHint, LineShows::OnOtherVolumesPages},
};

constexpr PageLine Letrisa[] = {
    {50, C, "Volume 2 introduces beginning"},
    {62, C, "reading and basic alphabet skills."},
    {74, 86, "Area 1: Letter Matching"},
    {86, 86, "Area 2: Alphabet Sequencing"},
    {98, 86, "Area 3: Beginning Sounds"},
    {110, 86, "Area 4: Ending Sounds"},
    {122, 86, "Area 5: Color Words"},
    {134, C, PreviewsHint, LineShows::OnOtherVolumesPages},
};

constexpr PageLine Vellamo[] = {
    {50, C, "Volume 3 takes the child to"},
    {62, C, "the next step in reading skills."},
    {74, 86, "Area 1: Blends/Digraphs"},
    {86, 86, "Area 2: Contractions"},
    {98, 86, "Area 3: Vowels"},
    {110, 86, "Area 4: Alphabetical Order"},
    {122, 86, "Area 5: Compound Words"},
    {134, C, PreviewsHint, LineShows::OnOtherVolumesPages},
};

constexpr PageLine Instructions[] = {
    {50, C, "The first time you try each area,"},
    {62, C, "brief instructions will appear to"},
    {74, C, "explain what you are to do."},
    {86, C, "Within any area, you may always"},
    {98, C, "use the following keyboard commands:"},
    {112, C, "(Space Bar) - Pause Game"},
    {122, C, "(Esc Key) - Quit, Return to Menu"},
    {132, C, "(Plus Key) - Increase Volume"},
    {142, C, "(Minus Key) - Decrease Volume"},
};

constexpr PageLine GoldCoins[] = {
    {45, C, "Each area in this program rewards"},
    {55, C, "gold coins for correct answers on"},
    {65, C, "first attempts.  This feature was"},
    {75, C, "added so that a child's true"},
    {85, C, "performance can be easily assessed."},
    {95, C, "If a child chooses an incorrect"},
    {105, C, "response, that response will be"},
    {115, C, "eliminated from the field of"},
    {125, C, "possibilities.  Therefore, through"},
    {135, C, "the process of elimination, a child"},
    {145, C, "will eventually discover and learn"},
    {155, C, "the correct answer!"},
};

constexpr PageLine RanksAndFireworks[] = {
    {45, C, "Once a content area is completed,"},
    {55, C, "gold coins are tabulated on"},
    {65, C, "Pemby's Island.  If 3/4 of the"},
    {75, C, "problems attempted were correct"},
    {85, C, "on the 1st try, the child is"},
    {95, C, "rewarded with a fireworks display!"},
    {105, C, "As the number of coins grows,"},
    {115, C, "different ranks and bonus starfish"},
    {125, C, "are rewarded!"},
    {140, C, "See if your child can reach"},
    {150, C, "the rank of Sea Captain!"},
};

constexpr PageLine Scoreboard[] = {
    {48, C, "To evaluate a performance,"},
    {60, C, "refer to Pemby's Scoreboard."},
    {72, C, "The scoreboard will reveal the"},
    {84, C, "number of coins actually earned"},
    {96, C, "out of the number of possibilities."},
    {108, C, "These results are reported for"},
    {120, C, "most recent round as well as the"},
    {132, C, "best round.  Results are given for"},
    {144, C, "all five content areas."},
};

constexpr PageLine Assistance[] = {
    {48, C, "Every attempt has been made to make"},
    {60, C, "this program easy for children to"},
    {72, C, "use.  However, some children may"},
    {84, C, "need assistance with the following:"},
    {96, 70, "-Entering his/her name for the"},
    {108, 70, "  scoreboard"},
    {120, 70, "-Becoming familiar with the"},
    {132, 70, "  mouse"},
    {144, 70, "-Reading instructions for"},
    {156, 70, "  each area"},
};

constexpr PageLine Silence[] = {
    {48, C, "Brinwick plays music, voices and"},
    {60, C, "sound effects.  But there may be times"},
    {72, C, "when silence is golden.  For this"},
    {84, C, "reason, you can adjust the settings"},
    {96, C, "by visiting the Sound & Music section."},
    {108, C, "If silence is more than golden, if"},
    {120, C, "it is a downright must...you can"},
    {132, C, "lock-out all sound & music: the very"},
    {144, C, "first start of Brinwick asks you."},
};

// Aliases for the two file-location tags used on the OneChild and Documentation pages.
constexpr LineShows Folder = LineShows::FilesInAFolder;
constexpr LineShows Page = LineShows::FilesInAPage;

// The Folder lines and the Page lines use the same heights 84 to 144, and drawnLines keeps only
// one set: the folder steps when files are kept in a folder, the browser steps for either kind of
// page storage.
constexpr PageLine OneChild[] = {
    {48, C, "If only one child will be using"},
    {60, C, "Brinwick, you will want to skip"},
    {72, C, "the redundancy of asking the child's"},
    {84, C, "name.  To do this, exit Brinwick and", Folder},
    {96, C, "delete its QIL.CFG file: it lies with", Folder},
    {108, C, "the data files, or for an installed", Folder},
    {120, C, "copy in ~/.local/share/Brinwick/Numora.", Folder},
    {132, C, "Start Brinwick again and enter the", Folder},
    {144, C, "child's name at the first-start prompt.", Folder},
    {84, C, "name.  To do this, clear the data", Page},
    {96, C, "this browser keeps for this site", Page},
    {108, C, "(the scoreboard and settings too).", Page},
    {120, C, "Then open the page again and enter", Page},
    {132, C, "the child's name at the first-start", Page},
    {144, C, "prompt.", Page},
};

// Only the first line is untagged. With files in a folder, the five Folder lines follow it. With
// page storage, the three Page lines follow it, plus either the ForGood or the MayGo pair, which
// share heights 104 and 116.
constexpr PageLine Documentation[] = {
    {48, C, "There is more information"},
    {60, C, "in the manual page (man numora) and", Folder},
    {72, C, "the README file of this program.", Folder},
    {84, C, "Please refer to them for the switches", Folder},
    {96, C, "of the command line, the keys, and", Folder},
    {108, C, "where Brinwick keeps its files.", Folder},
    {60, C, "in the README file of this program.", Page},
    {76, C, "Brinwick keeps its files in this", Page},
    {88, C, "browser's storage for this site.", Page},
    {104, C, "The browser has promised to keep", LineShows::FilesInAPageForGood},
    {116, C, "them until its data is cleared.", LineShows::FilesInAPageForGood},
    {104, C, "The browser may delete them when", LineShows::FilesInAPageMayGo},
    {116, C, "it is short of room: keep a copy", LineShows::FilesInAPageMayGo},
    {128, C, "with the page's Save files button.", LineShows::FilesInAPageMayGo},
};

// The two order-line numbers come from OrderNumbers.h and are drawn as they stand, each with its
// note ten rows below.
constexpr PageLine WantMore[] = {
    {50, C, "You can order the complete 3 volume"},
    {60, C, "series directly from Quillfeather"},
    {70, C, "for only $29.95 + $3 S/H"},
    {88, C, "Just call one of these numbers:"},
    {106, 72, TollFreeOrderLine},
    {116, 92, "(orders only, 24-hour)"},
    {134, 72, OrdersAndInformationLine},
    {144, 92, "(orders and information)"},
};

constexpr std::string_view TeachersAndParents = "Teachers and Parents";

// Position in this array is the page number minus one, so reordering entries renumbers the pages.
// Listing more entries than informationPageCount would not compile. Only the three volume pages
// set describesVolume.
constexpr std::array<InformationPage, informationPageCount> Pages = {{
    {"Welcome!", Welcome},
    {"About Brinwick...", AboutTheSeries},
    {"About Brinwick...", AboutTheAreas},
    {"Numora", Numora, 1},
    {"Letrisa", Letrisa, 2},
    {"Vellamo", Vellamo, 3},
    {"Instructions", Instructions},
    {TeachersAndParents, GoldCoins},
    {TeachersAndParents, RanksAndFireworks},
    {TeachersAndParents, Scoreboard},
    {TeachersAndParents, Assistance},
    {TeachersAndParents, Silence},
    {TeachersAndParents, OneChild},
    {TeachersAndParents, Documentation},
    {"Want More?", WantMore},
}};

}  // namespace

const InformationPage& informationPage(uint8_t page) {
    // Out-of-range numbers are clamped, not rejected: page 0 gives page 1 (index 0), and page 200
    // gives page 15 (index 14).
    return Pages[std::clamp<uint8_t>(page, 1, informationPageCount) - 1];
}

namespace {

// Decides a file-location line against where the files are actually kept. FilesInAPage holds for
// both page-storage kinds, while the ForGood and MayGo tags each hold for just one.
bool filesLineShows(LineShows shows, FilesKept kept) {
    switch (shows) {
    case LineShows::FilesInAFolder: return kept == FilesKept::InAFolder;
    case LineShows::FilesInAPage: return kept != FilesKept::InAFolder;
    case LineShows::FilesInAPageForGood: return kept == FilesKept::InPageStorageForGood;
    case LineShows::FilesInAPageMayGo: return kept == FilesKept::InPageStorage;
    // Tags not about files are never filtered here; drawnLines handles them itself and calls this
    // only for the four file tags.
    default: return true;
    }
}

}  // namespace

// Returns owned strings, so the result outlives nothing but the static tables. filesKept decides
// only the lines tagged with one of the four file tags.
std::vector<DrawnLine> drawnLines(uint8_t page, uint8_t volumeNumber, FilesKept filesKept) {
    const InformationPage& info = informationPage(page);
    std::vector<DrawnLine> lines;
    // Table order is kept, so lines come out top to bottom as listed; dropped lines simply leave
    // their height empty.
    for (const PageLine& line : info.lines) {
        switch (line.shows) {
        case LineShows::FilesInAFolder:
        case LineShows::FilesInAPage:
        case LineShows::FilesInAPageForGood:
        case LineShows::FilesInAPageMayGo:
            if (filesLineShows(line.shows, filesKept)) lines.push_back({line.y, line.x, std::string(line.text)});
            break;
        case LineShows::Always: lines.push_back({line.y, line.x, std::string(line.text)}); break;
        case LineShows::FollowedByVolumeNumber:
            // The volume number is appended as decimal and followed by "!": volume 3 gives "This
            // is Volume 3!".
            lines.push_back({line.y, line.x, std::string(line.text) + std::to_string(volumeNumber) + "!"});
            break;
        case LineShows::OnOtherVolumesPages:
            // On page 4 (describesVolume 1) run as volume 1, the previews hint is left out. Run as
            // volume 2 or 3, it is drawn.
            if (info.describesVolume != volumeNumber) lines.push_back({line.y, line.x, std::string(line.text)});
            break;
        }
    }
    return lines;
}

}  // namespace numora
