// Several children on one copy: "Who is playing?" with their pictures, the children page of See Me
// First, the household file and what happens when it is damaged.
#include <gtest/gtest.h>

#include <sstream>

#include "SimulatorFixture.h"
#include "resources/HouseholdFile.h"

namespace numora::testing {
namespace {

const std::string MiaAndLeo = "numora-household 1\nchild\t3\tMia\nchild\t7\tLeo\n";

// The tiles stand four a row from (38, 26), 62 apart and 70 down; a click at a tile's middle.
std::string tileClick(int slot) {
    return "click " + std::to_string(38 + 62 * (slot % 4) + 29) + " " + std::to_string(26 + 70 * (slot / 4) + 29);
}

// The child of each line of the visit history.
std::vector<std::string> childrenInHistory(const TempDirectory& dir) {
    std::vector<std::string> children;
    if (!dir.has("history.tsv")) return children;
    std::vector<uint8_t> bytes = dir.readFile("history.tsv");
    std::istringstream lines(std::string(bytes.begin(), bytes.end()));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string started, child;
        std::getline(fields, started, '\t');
        std::getline(fields, child, '\t');
        children.push_back(child);
    }
    return children;
}

// From the menu into Waves, whose instructions box and the visit are left with Esc at once.
// The children as the household file now holds them.
std::vector<std::string> childrenSetUp(const TempDirectory& dir) {
    std::vector<uint8_t> bytes = dir.readFile("household.txt");
    std::string problem;
    std::optional<Household> household = parseHousehold(std::string(bytes.begin(), bytes.end()), problem);
    EXPECT_TRUE(household) << problem;
    std::vector<std::string> names;
    if (household)
        for (const Child& child : household->children) names.push_back(child.name);
    return names;
}

// The children page from the title, and a child added there by the add tile, which is after the
// children already set up: Ada, with the first picture.
const std::string ToTheChildrenPage =
    "wait title\n+100 key a\nwait menu\n+100 click 50 40\nwait seemefirst\n+100 click 170 12\nwait children 1\n";
std::string addAda(int addTile) {
    return "+500 " + tileClick(addTile) + "\nwait name\n+100 text ada\n+50 key enter\nwait pictures 1\n+500 " +
           tileClick(0) + "\nwait children 1\n+500 key esc\nwait menu\n+500 key esc\n";
}

const std::string IntoWaves = "wait title\n+100 key a\nwait menu\n+100 click 160 40\n";
const std::string OutOfWaves = "wait instructions 1\n+100 key esc\n+100 key esc\nwait menu\n+500 key esc\n";

TEST(WhoIsPlaying, EachChildChosenByTheirPictureIsThePlayerTheHistoryNames) {
    TempDirectory dir;
    copyCompiledData(dir);
    dir.writeFile("household.txt", MiaAndLeo);
    for (int slot : {0, 1}) {
        SimulationRun run = simulate(dir, IntoWaves + "wait who 1\n+500 " + tileClick(slot) + "\n" + OutOfWaves);
        EXPECT_EQ(run.result.exitStatus, 0);
        EXPECT_FALSE(hasEvent(run, "scene name")) << "a picture needs no typing";
    }
    EXPECT_EQ(childrenInHistory(dir), (std::vector<std::string>{"Mia", "Leo"}));
}

TEST(WhoIsPlaying, SomeoneElseIsAskedTheirNameAndEscKeepsTheMascot) {
    TempDirectory dir;
    copyCompiledData(dir);
    dir.writeFile("household.txt", MiaAndLeo);
    // The third tile, after the two children, is someone else.
    SimulationRun run = simulate(dir, IntoWaves + "wait who 1\n+500 " + tileClick(2) +
                                          "\nwait name\n+100 text zed\n+50 key enter\n" + OutOfWaves);
    EXPECT_EQ(run.result.exitStatus, 0);
    SimulationRun leftAlone = simulate(dir, IntoWaves + "wait who 1\n+500 key esc\n" + OutOfWaves);
    EXPECT_EQ(leftAlone.result.exitStatus, 0);
    EXPECT_EQ(childrenInHistory(dir), (std::vector<std::string>{"Zed", "Pemby"}));
}

TEST(WhoIsPlaying, FortyChildrenTurnOverSixPagesByTheArrows) {
    TempDirectory dir;
    copyCompiledData(dir);
    std::string household = "numora-household 1\n";
    for (int k = 0; k < 40; ++k) household += "child\t" + std::to_string(k % 24) + "\tKid" + char('a' + k % 26) + (k < 26 ? "" : "x") + "\n";
    dir.writeFile("household.txt", household);
    // Five times the right arrow, to the last page: the last of the forty and someone else.
    std::string turns;
    for (int page = 2; page <= 6; ++page) turns += "+500 click 300 90\nwait who " + std::to_string(page) + "\n";
    SimulationRun run = simulate(dir, IntoWaves + "wait who 1\n" + turns + "+500 click 5 90\nwait who 5\n" +
                                          "+500 " + tileClick(7) + "\n" + OutOfWaves);
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_TRUE(hasEvent(run, "scene who 6"));
    EXPECT_EQ(childrenInHistory(dir), (std::vector<std::string>{"Kidnx"})) << "tile 40 of 41 is the last child";
}

TEST(ChildrenPage, AGrownUpAddsAChildAndRemovesAnotherWhoseVisitsStay) {
    TempDirectory dir;
    copyCompiledData(dir);
    dir.writeFile("household.txt", MiaAndLeo);
    SimulationRun visit = simulate(dir, IntoWaves + "wait who 1\n+500 " + tileClick(1) + "\n" + OutOfWaves);
    ASSERT_EQ(childrenInHistory(dir), (std::vector<std::string>{"Leo"}));
    // See Me First's children button; Leo's tile, then Remove and Yes; then the add tile, a name and
    // a picture (the first picture when the pictures file is there).
    SimulationRun run = simulate(dir,
                                 ToTheChildrenPage + "+500 " + tileClick(1) + "\nwait child 1\n+500 " + tileClick(2) +
                                     "\nwait remove 1\n+500 " + tileClick(0) + "\nwait children 1\n" + addAda(1));
    EXPECT_EQ(run.result.exitStatus, 0);
    EXPECT_EQ(childrenSetUp(dir), (std::vector<std::string>{"Mia", "Ada"}));
    EXPECT_EQ(childrenInHistory(dir), (std::vector<std::string>{"Leo"})) << "the history keeps a removed child's visits";
}

TEST(ChildrenPage, ADamagedFileIsNamedLeftAloneAndReplacedOnlyWhenAGrownUpSaves) {
    TempDirectory dir;
    copyCompiledData(dir);
    const std::string damaged = "numora-household 1\nchild\tthree\tMia\n";
    dir.writeFile("household.txt", damaged);
    ::testing::internal::CaptureStderr();
    SimulationRun run = simulate(dir, IntoWaves + "wait name\n+100 text lu\n+50 key enter\n" + OutOfWaves);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("household.txt: line 2 is not a child"), std::string::npos) << errors;
    EXPECT_FALSE(hasEvent(run, "scene who")) << "as if nobody were set up";
    std::vector<uint8_t> kept = dir.readFile("household.txt");
    EXPECT_EQ(std::string(kept.begin(), kept.end()), damaged);

    ::testing::internal::CaptureStderr();
    simulate(dir, ToTheChildrenPage + addAda(0));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(childrenSetUp(dir), (std::vector<std::string>{"Ada"}));
}

TEST(HouseholdFile, ReadsWhatItWritesAndRefusesWhatIsNoHousehold) {
    Household household;
    household.children = {{"Mia", 3}, {"Jean-Luc", 12}};
    std::string problem;
    std::optional<Household> back = parseHousehold(formatHousehold(household), problem);
    ASSERT_TRUE(back) << problem;
    ASSERT_EQ(back->children.size(), 2u);
    EXPECT_EQ(back->children[1].name, "Jean-Luc");
    EXPECT_EQ(back->children[1].picture, 12);

    std::string fortyOne = "numora-household 1\n";
    for (int k = 0; k < 41; ++k) fortyOne += "child\t1\tKid\n";
    struct Case {
        std::string text;
        bool reads;
        std::size_t children;
    };
    for (const Case& c : {Case{"numora-household 1\r\nchild\t1\tMia\r\n", true, 1},
                          Case{"numora-household 1\n# a note\n\nlimit\t20\nchild\t2\tLeo\n", true, 1},  // a later kind of line
                          Case{"numora-household 2\nchild\t1\tMia\n", false, 0},
                          Case{"", false, 0},
                          Case{"numora-household 1\nchild\t1\tMia Rose\n", false, 0},  // no name the question could give
                          Case{"numora-household 1\nchild\t1\n", false, 0},
                          Case{"numora-household 1\nchild\t99999\tMia\n", false, 0},
                          Case{fortyOne, false, 0}}) {
        std::optional<Household> read = parseHousehold(c.text, problem);
        EXPECT_EQ(read.has_value(), c.reads) << c.text;
        if (read) {
            EXPECT_EQ(read->children.size(), c.children) << c.text;
        }
    }
}

}  // namespace
}  // namespace numora::testing
