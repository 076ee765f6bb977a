/*
 * Reads the command line from left to right into an Options, stopping at the first mistake. For
 * each word a few small lambdas do the shared work: one fetches a value, one sets a switch, one
 * reports an error, and the chain of comparisons picks among them. A repeated option overwrites
 * its earlier value, except for the list of files to format, which grows. On failure, the options
 * read before the mistake stay set in the result. Rules that join two options are checked after
 * the loop.
 */
#include "app/Options.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace {

// The whole text must be the number: "12x", "" and "+5" are all refused, as is a value too large
// for N. When from_chars itself fails, out keeps its old value.
template <class N>
bool parseNumber(std::string_view text, N& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

// This text is kept by hand beside parseOptions and the defaults in Options; a new option or a
// changed default has to be entered here too.
std::string usage() {
    return "usage: game [options]\n"
           "  --headless            run without a window or sound device\n"
           "  --scene NAME          a scene of the scene list, or a path to a scene .json file\n"
           "                        (default: the menu scene, number 0)\n"
           "  --frames N            headless: run N frames of 1/60 s (default 1);\n"
           "                        with a window: N frames of 1/60 s, then quit\n"
           "  --screenshot FILE     with a window: write the last frame drawn as a PNG\n"
           "  --size WxH            with a window: its size in pixels at the start (default 1280x720)\n"
           "  --debug-draw          draw trigger volumes, rays, sight cones and paths\n"
           "  --seed N              seed of the random source\n"
           "  --prefs PATH          the preferences store (default: the user's data folder;\n"
           "                        :memory: for a store that lives only as long as the run)\n"
           "  --scenario FILE       run a scenario of steps and expectations (see docs/scenarios.md)\n"
           "  --list-components     print every registered component type\n"
           "  --describe TYPE       print a component type's fields and operations\n"
           "  --format-scene FILE   rewrite a scene or template file in its canonical form\n"
           "                        (may be given more than once)\n"
           "  --content DIR         the content folder (default: $GAME_CONTENT, else the repository's)\n"
           "  --stats               after the run, print each system's cost per frame (median, 99th\n"
           "                        percentile, worst), heap allocations per frame and, with a\n"
           "                        window, draw calls and triangles per frame\n"
           "  --narrate             print a line for each thing that happens to the player (a\n"
           "                        catch, a night, an item taken, a lock opened, an ending)\n"
           "  --verbose             print loading and timing lines\n"
           "  --help                print this text\n";
}

bool parseOptions(int argc, const char* const* argv, Options& out, std::string* error) {
    // Set by value() and read by fail(), so that "--scene --headless" can name the word that stood
    // in the way.
    std::string_view next;  // an option found where a value was wanted
    // Returns false so that a branch can report and leave in one statement. A null error pointer
    // drops the message but still fails.
    auto fail = [&](std::string message) {
        if (!next.empty()) message += " (found the option " + std::string(next) + " instead)";
        if (error) *error = std::move(message);
        return false;
    };
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string_view inlineValue;
        bool hasInline = false;
        // Only words with two dashes are split, at the first '=': "--scene=a=b" gives the value
        // "a=b". "-h" and bare words are compared whole.
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                hasInline = true;
            }
        }
        // The next word is the value unless it is another option: "--scene --headless" lacks a
        // scene rather than loading one named "--headless" (--scene=--x still gives one).
        auto value = [&](std::string& into) {
            // An inline value is taken even when empty, as in "--scene="; the branches that need
            // text check for that themselves.
            if (hasInline) {
                into = std::string(inlineValue);
                return true;
            }
            if (i + 1 >= argc) return false;
            // Only two dashes mark an option here, so "--frames -5" does hand over "-5", which the
            // frames branch then refuses as negative.
            if (std::string_view(argv[i + 1]).rfind("--", 0) == 0) {
                next = argv[i + 1];
                return false;
            }
            // Moves i past the value, so the loop does not read it again as an option.
            into = argv[++i];
            return true;
        };
        auto flag = [&](bool& into) {
            // A switch given a value is refused: "--headless=0" is an error instead of quietly
            // turning headless on.
            if (hasInline) return false;
            into = true;
            return true;
        };
        std::string v;
        if (arg == "--headless") {
            if (!flag(out.headless)) return fail("--headless takes no value");
        } else if (arg == "--stats") {
            if (!flag(out.stats)) return fail("--stats takes no value");
        } else if (arg == "--narrate") {
            if (!flag(out.narrate)) return fail("--narrate takes no value");
        } else if (arg == "--verbose") {
            if (!flag(out.verbose)) return fail("--verbose takes no value");
        } else if (arg == "--help" || arg == "-h") {
            if (!flag(out.help)) return fail("--help takes no value");
        } else if (arg == "--list-components") {
            if (!flag(out.listComponents)) return fail("--list-components takes no value");
        } else if (arg == "--describe") {
            if (!value(out.describe) || out.describe.empty()) return fail("--describe needs a component type");
        } else if (arg == "--scene") {
            if (!value(out.scene) || out.scene.empty()) return fail("--scene needs a scene name or file");
        } else if (arg == "--frames") {
            // The order matters: the text is fetched, then parsed, and only then is the number
            // compared. 0 is accepted.
            if (!value(v) || !parseNumber(v, out.frames) || out.frames < 0)
                return fail("--frames needs a whole number of frames (0 or more)");
            // Tells "--frames 1" apart from the default of 1, which a run in a window must not
            // take as a limit.
            out.framesGiven = true;
        } else if (arg == "--screenshot") {
            if (!value(out.screenshot) || out.screenshot.empty()) return fail("--screenshot needs a file");
        } else if (arg == "--size") {
            auto x = v.npos;
            // The 'x' must be found before substr uses its place: "1280x720" splits at 4 into 1280
            // and 720. "800x600x2" fails, because "600x2" is not wholly a number. Both sides may
            // be from 64 to 8192, ends included.
            if (!value(v) || (x = v.find('x')) == v.npos || !parseNumber(std::string_view(v).substr(0, x), out.width) ||
                !parseNumber(std::string_view(v).substr(x + 1), out.height) || out.width < 64 || out.height < 64 ||
                out.width > 8192 || out.height > 8192)
                return fail("--size needs the window's width and height in pixels, such as 1280x720");
        } else if (arg == "--debug-draw") {
            if (!flag(out.debugDraw)) return fail("--debug-draw takes no value");
        } else if (arg == "--seed") {
            // Parsed into a local first, so out.seed stays empty unless the number is good. Being
            // unsigned and 32 bits wide, it refuses both "-1" and 4294967296.
            uint32_t seed = 0;
            if (!value(v) || !parseNumber(v, seed)) return fail("--seed needs a whole number from 0 to 4294967295");
            out.seed = seed;
        } else if (arg == "--prefs") {
            if (!value(out.prefs) || out.prefs.empty()) return fail("--prefs needs a file path or :memory:");
        } else if (arg == "--scenario") {
            if (!value(out.scenario) || out.scenario.empty()) return fail("--scenario needs a file");
        } else if (arg == "--format-scene") {
            if (!value(v) || v.empty()) return fail("--format-scene needs a scene or template file");
            out.formatScenes.push_back(v);
        } else if (arg == "--content") {
            if (!value(out.content) || out.content.empty()) return fail("--content needs a folder");
        } else {
            // Uses argv[i] rather than arg, so the message shows the word as typed, with any
            // "=value" part.
            return fail("unknown option '" + std::string(argv[i]) + "'");
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (out.headless && !out.screenshot.empty())
        return fail("--screenshot draws in a window: drop --headless (SDL_VIDEODRIVER=offscreen needs no display)");
    return true;
}
