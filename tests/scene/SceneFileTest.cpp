// Scene, template and asset files: what loads, what a copy keeps, and how bad files are refused.
// Ideas for later: a scene list whose file is missing; layer names once content/layers.json exists.
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/visual/Light.h"
#include "platform/scene/Content.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Label.h"
#include "menus/TextLanguage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// A minimal asset with one text, enough to follow an asset from its file to a component's field.
// kKind has to be the same word as in the registration below.
struct Note : Asset {
    static constexpr const char* kKind = "note";
    std::string text;
};

// The lambda runs while the program's globals are set up, so the kind is known before the first
// test. The bool exists only to make that call happen.
const bool noteKind = [] {
    registerAssetKind("note", [](const std::string&, const std::string& file) {
        auto j = Json::parse(readTextFile(file));
        auto n = std::make_shared<Note>();
        // at() throws when "text" is absent, so a note without it is never handed out half filled.
        n->text = j.at("text").get<std::string>();
        return n;
    });
    return true;
}();

}  // namespace

// A component with a field of every kind, for the tests of this folder.
struct FieldProbe : Component {
    // Files write these as words; the table in EnumNames below links the two.
    enum class Mode { Slow, Fast };
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vec3 offset{0, 0, 0};
    Color tint;
    Mode mode = Mode::Slow;
    Ref<SceneObject> target;
    Ref<Light> light;
    std::vector<Ref<SceneObject>> targets;
    // Both fields hold something to instantiate. In the fixture scene, prefab comes from a
    // template file and copyOf copies an object like the lamp.
    TemplateRef prefab;
    TemplateRef copyOf;
    std::shared_ptr<const AudioClip> sound;
    std::shared_ptr<const Note> note;

    // This flag and the counter below are the probe's own records. They are left out of reflect(),
    // so a scene file can't set them and they show only what the hooks did.
    bool targetSetAtCreate = false;
    int creates = 0;
    // Notes whether target was already resolved at this moment. Looking at target after the load
    // couldn't tell, because it would be set by then in either case.
    void onCreate() override {
        ++creates;
        targetSetAtCreate = target.get() != nullptr;
    }

    // Files can reach a field only under the name given here. A new field needs a line of its own,
    // or a scene that uses it is refused with "unknown field".
    static void reflect(TypeBuilder<FieldProbe>& t) {
        t.field("count", &FieldProbe::count);
        t.field("speed", &FieldProbe::speed);
        t.field("label", &FieldProbe::label);
        t.field("flag", &FieldProbe::flag);
        t.field("offset", &FieldProbe::offset);
        t.field("tint", &FieldProbe::tint);
        t.field("mode", &FieldProbe::mode);
        t.field("target", &FieldProbe::target);
        t.field("light", &FieldProbe::light);
        t.field("targets", &FieldProbe::targets);
        t.field("prefab", &FieldProbe::prefab);
        t.field("copyOf", &FieldProbe::copyOf);
        t.field("sound", &FieldProbe::sound);
        t.field("note", &FieldProbe::note);
    }
};

// Gives the words that files use for Mode. They also appear in the refusal of a wrong value, as in
// enum(slow|fast), so changing one changes the messages the tests expect.
template <>
struct engine::EnumNames<FieldProbe::Mode> {
    static constexpr std::pair<FieldProbe::Mode, const char*> names[] = {{FieldProbe::Mode::Slow, "slow"},
                                                                     {FieldProbe::Mode::Fast, "fast"}};
};

// Makes the type available to scene files by its name. The scenes in BoundedDataTest.cpp also name
// FieldProbe, without including anything from here, so the two have to be built into one program.
REGISTER_COMPONENT(FieldProbe)

namespace {

const std::string kFixtures = std::string(GAME_SOURCE_DIR) + "/tests/scene/content";

class SceneFiles : public ::testing::Test {
protected:
    // Templates, assets and layer names mentioned inside a scene are looked up in this folder, so
    // it has to be set before any load.
    void SetUp() override { setContentDir(kFixtures); }
    void TearDown() override { setContentDir(""); }

    // Without an error pointer a refused scene fails the test and prints the reason. With one, the
    // caller gets the message and judges it. The test goes on after a failure, so callers still
    // check the objects they look up.
    bool load(const std::string& contentPath, std::string* error = nullptr) {
        std::string e;
        bool ok = loadScene(world, kFixtures + "/" + contentPath, &e);
        if (error) *error = e;
        else EXPECT_TRUE(ok) << e;
        return ok;
    }
    // A scene written to a scratch file; the error line of loading it.
    std::string loadText(const std::string& text) {
        // One file per process: ctest runs the tests of this suite side by side.
        std::string file =
            (std::filesystem::temp_directory_path() / ("scene-file-test-" + std::to_string(getpid()) + ".json")).string();
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before loadScene opens it.
        std::ofstream(file) << text;
        std::string error;
        // For scenes that must be refused only: a text that loads fails the test here.
        EXPECT_FALSE(loadScene(world, file, &error)) << text;
        std::filesystem::remove(file);
        return error;
    }

    World world;
};

TEST_F(SceneFiles, AFixtureSetsFieldsOfEveryKind) {
    load("scenes/fixture.json");
    SceneObject* lamp = world.findPath("Lamp");
    // ASSERT and not EXPECT, because the lines below use the pointer.
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->tag(), "Light");
    EXPECT_EQ(lamp->layer(), 5);
    EXPECT_TRUE(lamp->isStatic());
    EXPECT_NEAR(lamp->transform().position().y, 2, 1e-5);
    EXPECT_NEAR(lamp->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(lamp->transform().localScale().x, 2, 1e-5);
    auto* light = lamp->get<Light>();
    EXPECT_EQ(light->kind, Light::Kind::Spot);
    EXPECT_EQ(light->color, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(lamp->get<ClipPlayer>()->clips, (std::vector<std::string>{"open", "close"}));

    auto* p = world.findPath("FieldProbe")->get<FieldProbe>();
    EXPECT_EQ(p->count, -3);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->label, "text");
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, Vec3(1, 0, -1));
    // An alpha of 128 out of 255 is about 0.502. The tolerance is smaller than one such step, so
    // 127 or 129 would fail.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-3);
    EXPECT_EQ(p->mode, FieldProbe::Mode::Fast);
    EXPECT_EQ(p->target.get(), lamp);
    EXPECT_EQ(p->light.get(), light);
    ASSERT_EQ(p->targets.size(), 3u);
    EXPECT_EQ(p->targets[1].get(), world.findPath("Canvas/Hidden"));
    // An empty reference keeps its place in the list, so the size stays 3 and later entries
    // wouldn't move up.
    EXPECT_EQ(p->targets[2].get(), nullptr);
    ASSERT_TRUE(p->note);
    EXPECT_EQ(p->note->text, "hello");

    auto* title = world.findPath("Canvas/Title");
    // The reference names an object but the field wants a component, so it must end up at the
    // Label of that object.
    EXPECT_EQ(title->get<TextLanguage>()->text.get(), title->get<Label>());
    // findPath also finds objects that are switched off, which the checks on Hidden rely on.
    EXPECT_FALSE(world.findPath("Canvas/Hidden")->activeSelf());
    EXPECT_EQ(world.findPath("Canvas/Hidden")->layer(), 8);  // by name, from layers.json
}

TEST_F(SceneFiles, ReferencesAreSetBeforeAnyHookRuns) {
    load("scenes/fixture.json");
    auto* p = world.findPath("FieldProbe")->get<FieldProbe>();
    // The hook ran exactly once, and the flag shows that target was filled in before it. A loader
    // that ran hooks while still building objects would leave the flag false for a target that
    // comes later in the file.
    EXPECT_EQ(p->creates, 1);
    EXPECT_TRUE(p->targetSetAtCreate);
    // An inactive object's components wait for their object.
    EXPECT_EQ(world.findPath("Canvas/Hidden")->get<FieldProbe>()->creates, 0);
}

TEST_F(SceneFiles, TemplateInstancesTakeOverridesAndKeepTheirInnerReferences) {
    load("scenes/fixture.json");
    // FrontDoor is a template instance with overrides, placed in the scene beside Lamp. The checks
    // cover both its root and its child Padlock.
    SceneObject* door = world.findPath("FrontDoor");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->tag(), "Door");
    EXPECT_EQ(door->layer(), 3);
    EXPECT_NEAR(door->transform().position().z, 5, 1e-5);
    SceneObject* padlock = world.findPath("FrontDoor/Padlock");
    ASSERT_TRUE(padlock);
    EXPECT_FALSE(padlock->activeSelf());
    auto* root = door->get<FieldProbe>();
    EXPECT_EQ(root->count, 10);             // overridden
    EXPECT_EQ(root->target.get(), padlock);  // "Padlock" inside the template
    auto* inner = padlock->get<FieldProbe>();
    EXPECT_EQ(inner->count, 2);
    EXPECT_EQ(inner->label, "open");
    // The same field was resolved in two ways: the root's target stays inside the instance, while
    // this one was overridden and leads out to the scene.
    EXPECT_EQ(inner->target.get(), world.findPath("Lamp"));  // the override's scene path wins
}

TEST_F(SceneFiles, ATemplateFieldInstantiatesTheFileWithItsRootAsBase) {
    load("scenes/fixture.json");
    auto* p = world.findPath("FieldProbe")->get<FieldProbe>();
    ASSERT_TRUE(p->prefab);
    EXPECT_EQ(p->prefab->describe(), "templates/door.json");
    // Two instances from one template, to show that references are resolved for each of them: a's
    // root points to a's own padlock, and b's padlock points back to b. Were they shared, b would
    // point into a.
    SceneObject* a = world.instantiate(*p->prefab, {4, 0, 0});
    SceneObject* b = world.instantiate(*p->prefab, {8, 0, 0});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->get<FieldProbe>()->target.get(), a->findChild("Padlock"));
    EXPECT_EQ(b->findChild("Padlock")->get<FieldProbe>()->target.get(), b);
    EXPECT_EQ(a->get<FieldProbe>()->creates, 1);
    EXPECT_TRUE(a->get<FieldProbe>()->targetSetAtCreate);
    // Asking twice for one path gives the same template, so the file isn't turned into a second
    // one.
    EXPECT_EQ(templateFile("templates/door.json"), templateFile("templates/door.json"));
}

TEST_F(SceneFiles, AnObjectUsedAsTemplateIsCopiedAsItIsNow) {
    load("scenes/fixture.json");
    SceneObject* door = world.findPath("FrontDoor");
    auto* probe = door->get<FieldProbe>();
    // These changes are made after loading and differ from what the scene set, which was a count
    // of 10 and an inactive padlock. The copy must show the new values, which proves that it is
    // made from the living object and not from its file.
    probe->count = 42;
    probe->light = world.findPath("Lamp")->get<Light>();
    door->findChild("Padlock")->setActive(true);
    TemplateRef t = objectTemplate(*door);
    SceneObject* copy = world.instantiate(*t, {0, 0, -5});
    ASSERT_TRUE(copy);
    ASSERT_NE(copy, door);
    auto* c = copy->get<FieldProbe>();
    EXPECT_EQ(c->count, 42);
    EXPECT_EQ(copy->tag(), "Door");
    SceneObject* copiedLock = copy->findChild("Padlock");
    ASSERT_TRUE(copiedLock);
    EXPECT_TRUE(copiedLock->activeSelf());
    // Inside the subtree: the copy's own objects. Outside: the same objects as the original's.
    EXPECT_EQ(c->target.get(), copiedLock);
    EXPECT_EQ(copiedLock->get<FieldProbe>()->target.get(), world.findPath("Lamp"));
    EXPECT_EQ(c->light.get(), world.findPath("Lamp")->get<Light>());
    // The position passed to instantiate replaces the door's own z of 5.
    EXPECT_NEAR(copy->transform().position().z, -5, 1e-5);

    auto* p = world.findPath("FieldProbe")->get<FieldProbe>();
    ASSERT_TRUE(p->copyOf);
    SceneObject* lamp2 = world.instantiate(*p->copyOf, {0, 9, 0});
    ASSERT_TRUE(lamp2);
    EXPECT_EQ(lamp2->get<Light>()->range, 7.5f);
    // Compares pointers: the copied lamp shares the loaded clip and doesn't get a second one.
    EXPECT_EQ(lamp2->get<AudioSource>()->clip, world.findPath("Lamp")->get<AudioSource>()->clip);
}

TEST_F(SceneFiles, TheSameAssetPathGivesTheSameObject) {
    load("scenes/fixture.json");
    auto* p = world.findPath("FieldProbe")->get<FieldProbe>();
    auto* source = world.findPath("Lamp")->get<AudioSource>();
    ASSERT_TRUE(p->sound && source->clip);
    // Two components of different types name the same sound, and both must hold the very same
    // object.
    EXPECT_EQ(p->sound.get(), source->clip.get());
    EXPECT_EQ(p->sound->path, "sounds/beep.wav");
    // 16-bit stereo at 8000 Hz, left at half scale and right silent, mixed to mono.
    EXPECT_EQ(p->sound->sampleRate, 8000);
    // One sample remains for each stereo pair. With the left side at 0.5 and the right at 0, the
    // mix is (0.5 + 0) / 2 = 0.25.
    ASSERT_EQ(p->sound->samples.size(), 100u);
    EXPECT_NEAR(p->sound->samples[50], 0.25f, 0.01f);
}

TEST_F(SceneFiles, ABadFileIsRefusedWithOneLineNamingWhereAndNothingStays) {
    struct Case {
        const char* scene;
        const char* message;
    };
    // Each entry is a scene with one mistake and the text its error must contain. They go from
    // broken JSON through wrong keys, types and references to faults inside templates and assets,
    // where the message has to name both the place in the scene and the file behind it.
    const Case cases[] = {
        {R"({"objects": [ {"name": "A",)", "bad JSON: "},
        {R"([1, 2])", "a scene file is a JSON object"},
        {R"({"objets": []})", "unknown key 'objets' (did you mean 'objects'?)"},
        {R"({"objects": [ {"tag": "x"} ]})", "an object needs a \"name\""},
        {R"({"objects": [ {"name": "A", "postion": [0, 0, 0]} ]})", "object A: unknown key 'postion' (did you mean 'position'?)"},
        {R"({"objects": [ {"name": "A", "children": [ {"name": "B", "components": [ {"type": "Ligth"} ]} ]} ]})",
         "object A/B: unknown component type 'Ligth' (did you mean 'Light'?)"},
        {R"({"objects": [ {"name": "P", "children": [ {"name": "Camera", "components": [ {"type": "Light", "rnage": 4} ]} ]} ]})",
         "object P/Camera: component Light: unknown field 'rnage' (did you mean 'range'?)"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "count": "three"} ]} ]})",
         "object A: component FieldProbe: field count: expected an integer, got a string (\"three\")"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "mode": "medium"} ]} ]})",
         "object A: component FieldProbe: field mode: expected one of enum(slow|fast), got \"medium\""},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "target": {"ref": "Nobody"}} ]} ]})",
         "object A: component FieldProbe: field target: reference to nothing: no object at 'Nobody'"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "light": {"ref": "A"}} ]} ]})",
         "field light: reference to nothing: object 'A' has no Light"},
        {R"({"objects": [ {"name": "A", "position": [0, 0]} ]})", "object A: position: expected [x, y, z]"},
        {R"({"objects": [ {"name": "A", "layer": 40} ]})", "object A: layer: 40 is not a layer (0 to 31)"},
        {R"({"objects": [ {"name": "A", "layer": "Watr"} ]})", "object A: layer: unknown layer 'Watr' (did you mean 'Water'?)"},
        {R"({"objects": [ {"template": "templates/nothing.json"} ]})", "unknown template file 'templates/nothing.json'"},
        {R"({"objects": [ {"template": "templates/bad-field.json"} ]})",
         "content/templates/bad-field.json: object Broken/Part: component FieldProbe: unknown field 'cuont' (did you mean 'count'?)"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "prefab": {"template": "templates/bad-field.json"}} ]} ]})",
         "object A: component FieldProbe: field prefab: template |content/templates/bad-field.json: object Broken/Part"},
        {R"({"objects": [ {"template": "templates/door.json", "overrides": {"Padlok": {"FieldProbe": {"count": 1}}}} ]})",
         "object Door: overrides 'Padlok': no object at that path in the template (did you mean 'Padlock'?)"},
        {R"({"objects": [ {"template": "templates/door.json", "overrides": {"": {"Light": {"range": 1}}}} ]})",
         "overrides '': the object has no Light to override"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "note": {"asset": "notes/missing.json"}} ]} ]})",
         "field note: unknown asset file 'notes/missing.json'"},
        {R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "sound": {"asset": "notes/hello.json"}} ]} ]})",
         "field sound: asset |content/notes/hello.json: not a WAV file"},
    };
    for (const Case& c : cases) {
        std::string error = loadText(c.scene);
        // rfind with position 0 can match only at the very start, so this checks for a prefix.
        // Together with the next line it makes sure that the message names the scene file first.
        EXPECT_EQ(error.rfind("scene ", 0), 0u) << error;
        EXPECT_NE(error.find(".json: "), std::string::npos) << error;
        // Fragments split by '|' must all appear, in order (file paths between them depend on
        // the working directory).
        size_t at = 0;
        // For "template |content/x" the first round looks for "template ", and the second looks
        // for "content/x" from the place where the first was found. The last round sets bar to the
        // length of the text, which makes start one larger and ends the loop. The message with
        // enum(slow|fast) is split as well, and its two halves still match in order.
        std::string wanted = c.message;
        for (size_t start = 0, bar; start <= wanted.size(); start = bar + 1) {
            bar = wanted.find('|', start);
            if (bar == std::string::npos) bar = wanted.size();
            at = error.find(wanted.substr(start, bar - start), at);
            // Leaving here keeps at on npos, which the check after the loop reports with both
            // texts.
            if (at == std::string::npos) break;
        }
        EXPECT_NE(at, std::string::npos) << "got: " << error << "\nwanted: " << c.message;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Some scenes build objects before the mistake is reached, and these have to be gone
        // again. The world is shared by all cases, so anything left behind would show here.
        EXPECT_TRUE(world.roots().empty()) << c.scene;
    }
}

TEST_F(SceneFiles, PathsInDataCannotLeaveTheContentFolder) {
    // Tries climbing out with "..", climbing out after starting in a real subfolder, and absolute
    // paths, through each way a scene can name a file: an object's template, an asset field and a
    // template field.
    const char* cases[] = {
        R"({"objects": [ {"template": "../../README.md"} ]})",
        R"({"objects": [ {"template": "templates/../../scene/SceneFileTest.cpp"} ]})",
        R"({"objects": [ {"template": "/etc/passwd"} ]})",
        R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "note": {"asset": "../secret.json"}} ]} ]})",
        R"({"objects": [ {"name": "A", "components": [ {"type": "FieldProbe", "prefab": {"template": "/tmp/x.json"}} ]} ]})",
    };
    for (const char* scene : cases) {
        std::string error = loadText(scene);
        // The two kinds of path are refused in different words, and either will do.
        bool refused = error.find("leaves the content folder") != std::string::npos ||
                       error.find("is absolute") != std::string::npos;
        EXPECT_TRUE(refused) << error;
    }
}

TEST_F(SceneFiles, AFailedLoadClearsWhatWasThere) {
    load("scenes/small.json");
    // Makes sure that there was something to clear; without it the last check could pass on a
    // world that was empty all along.
    ASSERT_FALSE(world.roots().empty());
    EXPECT_FALSE(loadText(R"({"objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})").empty());
    // A refused file doesn't bring the earlier scene back: the world ends up empty. This differs
    // from a refused request to the SceneManager, tested below, which leaves the current scene
    // standing.
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(SceneFiles, TheSceneManagerLoadsByNameAndNumberAtTheEndOfTheFrame) {
    // Switches from the test fixtures to the game's own content, so the scene list has to be read
    // again before it is used. TearDown resets the folder.
    setContentDir(std::string(GAME_SOURCE_DIR) + "/content");
    auto& scenes = world.system<SceneManager>();
    scenes.reloadList();
    ASSERT_TRUE(scenes.load(0));
    // Outside a frame the load takes effect at once; no step is needed before looking at the new
    // scene.
    EXPECT_EQ(scenes.current().name, "Menu");
    EXPECT_EQ(scenes.numberOf("Act1NewHouse"), 1);
    EXPECT_TRUE(world.findPath("Canvas/Languages"));

    // Asked for during a frame: the old scene lasts until the frame ends.
    struct Asker : Component {
        bool asked = false;
        void onFrame() override {
            // Asks until a request is accepted and then stops. The component belongs to the scene
            // being replaced, so that scene must stay alive until this call has returned and the
            // frame is over.
            if (!asked) asked = world().system<SceneManager>().load("Act1NewHouse");
        }
    };
    world.findPath("Camera")->add<Asker>();
    // A single step runs the frame in which Asker asks and also the change of scene at its end.
    world.step(1 / 60.0f);
    EXPECT_EQ(scenes.current().number, 1);
    EXPECT_TRUE(world.findPath("Player/Camera"));
    // Canvas/Languages was found in the menu before, so its absence shows that the old scene was
    // removed and not merely added to.
    EXPECT_FALSE(world.findPath("Canvas/Languages"));

    EXPECT_FALSE(scenes.load("Act1NewHose"));
    EXPECT_NE(scenes.lastError().find("did you mean 'Act1NewHouse'"), std::string::npos) << scenes.lastError();
    EXPECT_TRUE(world.findPath("Player/Camera"));  // a refused request changes nothing
    // A number without a scene in the list is refused just like an unknown name.
    EXPECT_FALSE(scenes.load(7));
    scenes.reloadList();
}

}  // namespace
