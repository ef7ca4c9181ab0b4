// numora-assets: compiles assets/ into the thirteen data files, the spoken-help file and the children's
// pictures, lists the
// placeholders still standing in for art, draws a contact sheet for review, checks an existing set of
// data files, or makes a screenshot for software centres from a capture of the simulator.

#include <cstring>
#include <fstream>
#include <iostream>

#include "AssetError.h"
#include "Checker.h"
#include "ChildPicturesBuilder.h"
#include "Compiler.h"
#include "ContactSheet.h"
#include "Screenshot.h"
#include "SpokenHelpBuilder.h"

namespace {

using namespace numora::assets;

// Parses the command line and runs one of the modes listed in Usage, choosing by the exact number
// of arguments and the first word. An optional leading --assets DIR replaces the built-in asset
// directory. Any other argument list prints Usage and exits with 2, and main turns any escaping
// exception into exit code 1. In the compile mode, the Compiler's files are joined by the
// spoken-help and children's-pictures files, and each file is written atomically into the output
// directory.
constexpr const char* Usage =
    "usage: numora-assets [--assets DIR] OUTDIR          compile the thirteen data files, the spoken help and the children's pictures into OUTDIR\n"
    "       numora-assets [--assets DIR] --placeholders  list the blocks whose art is still a placeholder\n"
    "       numora-assets [--assets DIR] --sheet FILE.png draw every image on a contact sheet\n"
    "       numora-assets [--assets DIR] --check DIR      validate the data files in DIR\n"
    "       numora-assets --screenshot CAPTURE.png FILE.png a 320x200 capture at 1280x960, as the window shows it\n"

    "       numora-assets --help-sentences               print the spoken help's lines in the file's order, NAME: words\n";

// Writes next to the target, then renames, so a reader never sees half a file.
void writeAtomically(const std::filesystem::path& path, const Bytes& bytes) {
    // The temporary name is the target with ".tmp" appended, for example QIL1M.DAT.tmp beside
    // QIL1M.DAT.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The stream state is checked after the write, so a failed write throws before the rename
        // and the existing target is left as it was.
        if (!out) throw AssetError(temporary.string() + ": cannot be written");
    }
    std::filesystem::rename(temporary, path);
}

int run(int argc, char** argv) {
    std::filesystem::path assets = NUMORA_ASSETS_DIR;
    std::vector<std::string> args(argv + 1, argv + argc);
    // --assets is recognised only as the first two arguments. It is removed there, so every later
    // test sees only the mode arguments.
    if (args.size() >= 2 && args[0] == "--assets") {
        assets = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 1 && args[0] == "--placeholders") {
        Manifest manifest = readManifest(assets);
        auto placeholders = listPlaceholders(manifest);
        for (const auto& [entry, description] : placeholders)
            std::cout << entry.describe() << ": " << description << "\n";
        // Prints "placeholder" for exactly one and "placeholders" for any other count, including
        // zero.
        std::cout << placeholders.size() << " placeholder" << (placeholders.size() == 1 ? "" : "s") << " left\n";
        return 0;
    }
    if (args.size() == 1 && args[0] == "--help-sentences") {
        const HelpScript script = readHelpScript(assets / "audio" / "help.txt");
        for (std::size_t line = 0; line < numora::HelpLineCount; ++line)
            std::cout << numora::HelpLineNames[line] << ": " << script.sentences[line] << "\n";
        return 0;
    }
    if (args.size() == 2 && args[0] == "--check") {
        auto faults = checkDataFiles(readManifest(assets), args[1]);
        for (const std::string& fault : faults) std::cout << fault << "\n";
        if (faults.empty()) std::cout << "all data files are sound\n";
        // Any reported fault makes the exit code 1, so scripts can fail on it.
        return faults.empty() ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "--screenshot") {
        writeScreenshot(args[1], args[2]);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--sheet") {
        Compiler compiler(assets);
        auto files = compiler.compileAll();
        // The sheet gets the children's pictures added but not the spoken help file.
        files[std::string(numora::ChildPicturesFileName)] = buildChildPicturesFile(compiler.manifest());
        writeContactSheet(compiler, files, args[1]);
        return 0;
    }
    // rfind with position 0 tests only for a "--" prefix, so a single argument without it is taken
    // as the output directory and an unknown option falls through to Usage.
    if (args.size() == 1 && args[0].rfind("--", 0) != 0) {
        Compiler compiler(assets);
        auto files = compiler.compileAll();
        files[std::string(numora::SpokenHelpFileName)] = buildSpokenHelpFile(assets);
        files[std::string(numora::ChildPicturesFileName)] = buildChildPicturesFile(compiler.manifest());
        std::filesystem::create_directories(args[0]);
        // Files are written one by one, so an exception partway through leaves the files written
        // earlier in place.
        for (const auto& [name, bytes] : files) writeAtomically(std::filesystem::path(args[0]) / name, bytes);
        return 0;
    }
    std::cerr << Usage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        // Covers AssetError and any other standard exception thrown from run.
        std::cerr << "numora-assets: " << error.what() << "\n";
        return 1;
    }
}
