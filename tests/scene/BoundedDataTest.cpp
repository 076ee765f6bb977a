// Data the game reads cannot crash it, make it copy without end, or give a message that is not
// one short readable line: nesting, numbers, counts and quoted text from every kind of file.
#include "app/Scenario.h"
#include "inventory/ItemScriptableObject.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/physics/Layers.h"
#include "platform/prefs/Prefs.h"
#include "platform/reflect/JsonText.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One line a player can read: printable, valid UTF-8, under 300 characters.
::testing::AssertionResult isOneClearLine(const std::string& m) {
    // A null result means the line is clear; otherwise it is the reason. The message is cut to 400
    // characters in the report, because a failing one may carry a megabyte of quoted text.
    if (const char* why = unclearLine(m)) return ::testing::AssertionFailure() << why << ": " << m.substr(0, 400);
    // The JSON library starts its own exception texts this way, so finding it means that a reader
    // passed one on without rewording it.
    if (m.find("[json.exception") != std::string::npos) return ::testing::AssertionFailure() << "library prefix: " << m;
    return ::testing::AssertionSuccess();
}

// Gives each test a content folder of its own on disk, with a subfolder x for the files it writes,
// and a world to load scenes into.
class DataFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place with a unique name, so the pattern must be a writable
        // string, and it holds the real folder name afterwards. Tests running side by side don't
        // share a folder.
        std::string pattern = (fs::temp_directory_path() / "bounded-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "x");
        setContentDir(root.string());
        // The tests reuse paths such as x/scene.json with different text, so nothing remembered
        // from an earlier folder may answer for them.
        forgetContent();
    }
    void TearDown() override {
        // The world goes first, since its objects may still hold loaded content; the folder is
        // deleted last, when nothing points to it any more.
        world.clear();
        forgetContent();
        setContentDir("");
        fs::remove_all(root);
    }
    std::string put(const std::string& contentPath, const std::string& text) {
        // The stream is a temporary, so the file is closed and complete before the path is
        // returned. Binary mode keeps control bytes and invalid UTF-8 as they are.
        std::ofstream(root / contentPath, std::ios::binary) << text;
        return (root / contentPath).string();
    }
    // The one line each reader gives for text, or "" when it took it.
    using Reader = std::function<std::string(const std::string& text)>;
    // Puts seven readers behind one signature, so that a test can send the same bad text through
    // all of them. The scene loader reports through an error string, while the others throw, which
    // caught() turns into a string. Some of the lambdas keep a pointer to this fixture and must
    // not outlive it.
    std::vector<std::pair<const char*, Reader>> readers() {
        auto caught = [](const std::function<void()>& read) -> std::string {
            try {
                read();
            } catch (const std::exception& e) {
                return e.what();
            }
            return "";
        };
        return {
            {"scene", [this](const std::string& t) {
                 std::string error;
                 loadScene(world, put("x/scene.json", t), &error);
                 return error;
             }},
            {"template", [this](const std::string& t) {
                 put("x/t.json", t);
                 std::string error;
                 // The scene around the template is well formed, so the error has to come from the
                 // template's text.
                 loadScene(world, put("x/scene.json", R"({"objects": [{"template": "x/t.json"}]})"), &error);
                 return error;
             }},
            {"item", [this, caught](const std::string& t) {
                 put("x/item.json", t);
                 return caught([] { loadAsset("x/item.json", ItemScriptableObject::kKind); });
             }},
            {"clip", [this, caught](const std::string& t) {
                 put("x/clip.json", t);
                 return caught([this] { AnimationClip::load(root.string() + "/", "x/clip.json"); });
             }},
            {"controller", [this, caught](const std::string& t) {
                 return caught([&] {
                     AnimatorController::fromJson(readJsonFile(put("x/ctrl.json", t), "x/ctrl.json"), "x/ctrl.json",
                                                  root.string() + "/");
                 });
             }},
            {"scenario", [caught](const std::string& t) { return caught([&] { readScenario(t); }); }},
            {"layers", [caught](const std::string& t) { return caught([&] { physics::LayerTable::parse(t); }); }},
        };
    }

    fs::path root;
    World world;
};

TEST_F(DataFiles, EveryReaderRefusesDeepNestingAtParseTime) {
    // Deep enough to overflow the stack of any code that walks, copies or prints the value.
    const std::string deep = "{\"objects\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    // The second text nests the way a real scene does, as objects within children lists. Each of
    // the 15000 rounds opens an object and an array, so it goes about 30000 levels deep.
    std::string children;
    for (int i = 0; i < 15000; ++i) children += R"({"name": "c", "children": [)";
    std::string closers;
    for (int i = 0; i < 15000; ++i) closers += "]}";
    children = R"({"objects": [)" + children + closers + "]}";
    for (auto& [name, read] : readers()) {
        SCOPED_TRACE(name);
        for (const std::string& text : {deep, children}) {
            std::string m = read(text);
            EXPECT_TRUE(isOneClearLine(m));
            // The same words are expected from every reader, although "objects" means nothing to
            // some of them: the depth has to be refused before a reader looks at the content.
            EXPECT_NE(m.find("nested deeper than 64 levels at line 1"), std::string::npos) << m;
        }
    }
}

TEST_F(DataFiles, EveryReaderQuotesBadBytesEscapedAndWithoutTheLibrarysPrefix) {
    // Each text is broken as JSON itself, so one list serves all the readers, whatever structure
    // they expect.
    const std::string cases[] = {
        "{\"objects\": [\xff\xfe]}",                       // invalid UTF-8 where a value goes
        "{\"objects\": [] \xEF\xBB\xBF}",                   // a byte-order mark inside
        "{\"objects\": \"" + std::string(1 << 20, 'a') + "\x01\"}",  // a megabyte token with a control byte
        "{\"objects\": [\n\n 1,, ]}",
        // Found by fuzzing: a number too large for any type is the library's other kind of error.
        "{\"objects\": [" + std::string(400, '5') + "]}",
    };
    for (auto& [name, read] : readers()) {
        SCOPED_TRACE(name);
        for (const std::string& text : cases) EXPECT_TRUE(isOneClearLine(read(text)));
    }
}

TEST_F(DataFiles, ControllersFoundByFuzzingGetOneClearLine) {
    // A clip path with a DEL byte; parameter types full of control bytes.
    for (const char* file : {"control-byte-in-clip-path.json", "control-bytes-in-parameter-type.json"}) {
        SCOPED_TRACE(file);
        std::ifstream in(std::string(GAME_SOURCE_DIR) + "/tests/fuzz/animation/" + file, std::ios::binary);
        // Braces, because with parentheses this line could be read as the declaration of a
        // function.
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file that can't be opened reads as empty text, and the check below would then no
        // longer be about the stored input.
        ASSERT_FALSE(text.empty());
        for (auto& [name, read] : readers()) {
            // Compared as a string, since == on two char pointers would compare addresses.
            if (std::string(name) == "controller") {
                EXPECT_TRUE(isOneClearLine(read(text)));
            }
        }
    }
}

TEST_F(DataFiles, NamesAndValuesFromASceneAreQuotedShortAndEscaped) {
    // A name of 1048576 characters. The message may quote only its beginning, or it would fail the
    // length limit in isOneClearLine.
    const std::string huge(1 << 20, 'n');
    std::string manyOnes;
    for (int i = 0; i < 2000; ++i) manyOnes += "1, ";
    struct Case {
        std::string scene;
        const char* part;  // what the line still says
    };
    // The expected parts for huge names stop after a few letters without a closing quote, so they
    // match wherever the message cuts the name. In the case with "line\none" the raw string keeps
    // the backslash; JSON turns it into a real line break in the name, which the message must
    // escape to stay on one line.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Light", ")" + huge + R"(": 1}]}]})", "unknown field 'nnnn"},
        {R"({"objects": [{"name": "A", "components": [{"type": ")" + huge + R"("}]}]})", "unknown component type 'nnn"},
        {R"({"objects": [{"name": "line\none", "postion": 1}]})", "unknown key 'postion'"},
        {R"({"objects": [{"name": ")" + huge + R"(", "components": [{"type": "FieldProbe", "count": "x"}]}]})",
         "field count: expected an integer"},
        {R"({"objects": [{"name": "A", "components": [{"type": "FieldProbe", "count": ")" + huge + R"("}]}]})",
         "expected an integer, got a string (\"nnnn"},
        {R"({"objects": [{"name": "A", "components": [{"type": "FieldProbe", "mode": [)" + manyOnes + R"(1]}]}]})",
         "expected one of enum(slow|fast), got [1,1,1,"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(loadScene(world, put("x/scene.json", c.scene), &error));
        EXPECT_TRUE(isOneClearLine(error));
        EXPECT_NE(error.find(c.part), std::string::npos) << error;
    }
}

TEST_F(DataFiles, NumbersAreFiniteAndWithinTheirTypeWithoutWrapping) {
    struct Case {
        const char* field;
        const char* value;
        const char* refused;  // part of the message; "" when taken
    };
    // The values sit on both sides of each limit. A float ends near 3.4028e38, so 3.4e38 is taken
    // and 1e39 refused. An int takes 2147483647 and -2147483648 but not one step further.
    // 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were simply cast to an int.
    const Case cases[] = {
        {"speed", "1e39", "number 1e+39 is too large"},
        {"speed", "-1e39", "is too large"},
        {"speed", "3.4e38", ""},
        {"offset", "[0, 1e39, 0]", "is too large"},
        {"tint", "[1, 1e300, 1, 1]", "is too large"},
        {"count", "18446744073709551615", "integer 18446744073709551615 is out of range (-2147483648 to 2147483647)"},
        {"count", "2147483648", "out of range"},
        {"count", "-2147483649", "out of range"},
        {"count", "3e9", "out of range"},
        {"count", "2147483647", ""},
        {"count", "-2147483648", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "FieldProbe", ")") +
                            c.field + "\": " + c.value + "}]}]}";
        std::string error;
        bool ok = loadScene(world, put("x/scene.json", scene), &error);
        // An empty refused text means that the load has to succeed, so ok must be the opposite of
        // "a message is expected".
        EXPECT_EQ(ok, !*c.refused) << error;
        if (*c.refused) {
            EXPECT_TRUE(isOneClearLine(error));
            EXPECT_NE(error.find(c.refused), std::string::npos) << error;
        }
    }
    // Clip times and scenario values are held to the same.
    EXPECT_NE(put("x/clip.json", R"({"curves": [{"property": "alpha", "keys": [[1e39, 1]]}]})"), "");
    // Written out instead of EXPECT_THROW because the message is checked as well. Reaching
    // ADD_FAILURE means that nothing was thrown.
    try {
        AnimationClip::load(root.string() + "/", "x/clip.json");
        ADD_FAILURE() << "a key at 1e39 seconds was taken";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("must be a finite number of seconds"), std::string::npos) << e.what();
    }
    MemoryPrefs store;
    EXPECT_THROW(writeScenarioPrefs(store, Json::parse(R"({"Coins": 18446744073709551615})")), StepError);
    EXPECT_THROW(writeScenarioPrefs(store, Json::parse(R"({"slider": {"float": 1e39}})")), StepError);
    // The refused number must not leave a wrapped or partial value in the store.
    EXPECT_FALSE(store.has("Coins"));
}

TEST_F(DataFiles, ATemplateThatContainsItselfIsRefusedByName) {
    // One file refers to itself directly; the other two form a ring, from a to b and back to a.
    // The link in b sits on a component of a child, so the search has to go below the root object.
    put("x/self.json", R"({"name": "Self", "components": [{"type": "FieldProbe", "prefab": {"template": "x/self.json"}}]})");
    put("x/a.json", R"({"name": "A", "components": [{"type": "FieldProbe", "prefab": {"template": "x/b.json"}}]})");
    put("x/b.json", R"({"name": "B", "children": [{"name": "Inner", "components": [{"type": "FieldProbe", "prefab": {"template": "x/a.json"}}]}]})");
    for (const char* name : {"x/self.json", "x/a.json"}) {
        SCOPED_TRACE(name);
        // Makes each round read its files anew, so that the first round can't influence the
        // second.
        forgetContent();
        std::string error;
        std::string scene = std::string(R"({"objects": [{"name": "S", "components": [{"type": "FieldProbe", "prefab": {"template": ")") +
                            name + "\"}}]}]}";
        EXPECT_FALSE(loadScene(world, put("x/scene.json", scene), &error));
        EXPECT_TRUE(isOneClearLine(error));
        EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
        // The message names the file that closes the ring, here the one the scene started with.
        EXPECT_NE(error.find(std::string("template '") + name + "'"), std::string::npos) << error;
    }
}

// The answer starts with a space so that it can be added straight to the end of a message. With no
// near match it is empty and the message stays as it was. A name of a million characters must come
// back with an answer too.
TEST(DidYouMean, AnyLengthOfNameGetsAnAnswer) {
    EXPECT_EQ(didYouMean("postion", {"position", "rotation"}), " (did you mean 'position'?)");
    EXPECT_EQ(didYouMean(std::string(1 << 20, 'p'), {"position", "rotation"}), "");
    EXPECT_EQ(didYouMean("", {"position"}), "");
}

}  // namespace
