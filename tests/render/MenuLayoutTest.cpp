// The menu scene as a player reads it: on a 16:9 screen, a phone's 20:9 and a narrow portrait
// window, in each of the six languages, every panel keeps its controls and texts on the screen,
// every text fits its rectangle with glyphs for every letter, and no two controls or texts overlap.
//
// With GAME_MENU_SHOTS=DIR set, it also draws each panel in English at each size into
// DIR/menu-PANEL-WxH.png, no side longer than 1280 pixels (the pictures kept in docs/screens/).
#include "menus/MainMenu.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/render/FontAtlas.h"
#include "platform/scene/Content.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace engine;

namespace {

const std::string kMenu = std::string(GAME_SOURCE_DIR) + "/content/scenes/Menu.json";
const char* const kM = "Canvas/MainMenu";

struct Size {
    int w, h;
};
// Only the second size has a side over 1280, so it is the only one the screenshot test shrinks.
const Size kSizes[] = {{1280, 720}, {2400, 1080}, {800, 1280}};
const char* const kLanguages[] = {"Eng", "Ru", "Polski", "Ind", "Ukr", "Span"};

// The ASSERT leaves only this function: after a wrong path the test is marked failed, but the
// caller carries on.
void show(World& w, const std::string& path, bool on) {
    SceneObject* o = w.findPath(path);
    ASSERT_NE(o, nullptr) << path;
    o->setActive(on);
}

// How each panel is brought on screen, as the menu's buttons would.
struct Panel {
    const char* name;
    // Preferences written before the scene loads, on top of the language.
    std::map<std::string, std::string> stored;
    // Called once the scene has run a frame; two more frames follow it before anything is
    // measured.
    std::function<void(World&)> open;
};

void afterLoading(World& w) {
    show(w, "Canvas/Loading", false);
    show(w, kM, true);
}
// Main is hidden first, since otherwise its controls would be collected along with the panel's and
// reported as overlapping.
void onlyPanel(World& w, const char* panel) {
    afterLoading(w);
    show(w, std::string(kM) + "/Main", false);
    show(w, std::string(kM) + "/" + panel, true);
}

const std::map<std::string, std::string> kAllOwned = {{"ownedHat1", "true"},  {"ownedHat2", "true"},
                                                       {"ownedGlasses", "true"}, {"ownedWand1", "true"},
                                                       {"ownedWand2", "true"}, {"ownedWand3", "true"}};

// Built on the first call and kept, so the references the test loops hold stay valid.
const std::vector<Panel>& panels() {
    static const std::vector<Panel> all = {
        {"loading", {}, [](World&) {}},
        {"main", {}, afterLoading},
        {"new-game", {}, [](World& w) { onlyPanel(w, "NewGame"); }},
        {"settings", {}, [](World& w) { onlyPanel(w, "Settings"); }},
        {"settings-quality-list", {}, [](World& w) {
             onlyPanel(w, "Settings");
             // The list is opened only after its panel is active. The layout test then sees
             // expanded() and checks the options too.
             w.findPath(std::string(kM) + "/Settings/Quality")->get<Dropdown>()->show();
         }},
        {"shop", {}, [](World& w) { onlyPanel(w, "Shop"); }},
        {"shop-owned", kAllOwned, [](World& w) { onlyPanel(w, "Shop"); }},
        {"shop-wearing", kAllOwned, [](World& w) {
             onlyPanel(w, "Shop");
             // One hat, the glasses and one wand, switched on through the shop's own toggles; the
             // stored preferences above already mark them as owned.
             for (const char* offer : {"hat2", "glasses", "wand2"})
                 w.findPath(std::string(kM) + "/Shop/Offers/" + offer + "/Wear")->get<Toggle>()->setIsOn(true);
         }},
        {"shop-no-coins", {}, [](World& w) {
             onlyPanel(w, "Shop");
             show(w, std::string(kM) + "/Shop/Offers", false);
             show(w, std::string(kM) + "/Shop/NoMoney", true);
         }},
    };
    return all;
}

const FontAtlas& font() {
    static FontAtlas atlas;
    // The initialiser of a static runs once, so the font is loaded, and a failure reported, a
    // single time however many texts are measured. EXPECT is used because ASSERT cannot return
    // from a function that has a result.
    static bool loaded = [] {
        std::string error;
        bool ok = atlas.load(contentFile(FontAtlas::kDefaultFont), 48, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }();
    (void)loaded;
    return atlas;
}

bool isControl(const SceneObject& o) {
    return o.get<Button>() || o.get<Toggle>() || o.get<Dropdown>() || o.get<Scrollbar>();
}

// The walk starts at the parent, so a control that stands on its own does not count as inside
// itself.
bool insideControl(const SceneObject& o) {
    for (SceneObject* p = o.parent(); p; p = p->parent())
        if (isControl(*p)) return true;
    return false;
}

bool isAncestor(const SceneObject* a, const SceneObject* b) {
    for (SceneObject* p = b->parent(); p; p = p->parent())
        if (p == a) return true;
    return false;
}

// Gathers what must not overlap: controls, and texts that stand alone. A button's caption is left
// out because it lies on its button on purpose. An inactive object cuts off everything below it.
void collect(SceneObject& o, std::vector<SceneObject*>& out) {
    if (!o.activeInScene()) return;
    auto* label = o.get<Label>();
    if (isControl(o) || (label && !label->text.empty() && !insideControl(o))) out.push_back(&o);
    for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out);
}

// Unlike collect(), this also takes captions inside controls, because they too must fit their
// rectangles and have glyphs.
void collectLabels(SceneObject& o, std::vector<Label*>& out) {
    if (!o.activeInScene()) return;
    if (auto* l = o.get<Label>(); l && !l->text.empty()) out.push_back(l);
    for (size_t i = 0; i < o.childCount(); ++i) collectLabels(*o.child(i), out);
}

// Rectangles overlap when they share more than half a pixel on both axes. With one ending at x =
// 100, a neighbour starting at 100 passes (100.5 < 100 is false), while one starting at 99 is
// caught (99.5 < 100).
bool overlap(const UiRect& a, const UiRect& b) {
    const float slack = 0.5f;  // rectangles that only touch do not overlap
    return a.min.x + slack < b.max().x && b.min.x + slack < a.max().x && a.min.y + slack < b.max().y &&
           b.min.y + slack < a.max().y;
}

// Allows half a pixel past each edge, so a rectangle ending at 1280.5 still fits a screen 1280
// wide.
bool onScreen(const UiRect& r, Size s) {
    return r.min.x >= -0.5f && r.min.y >= -0.5f && r.max().x <= float(s.w) + 0.5f && r.max().y <= float(s.h) + 0.5f;
}

// The menu at a size, in a language, with one panel open, after a frame has translated it.
struct Shown {
    World world{1};
    // Order matters: language, stored values and screen size are set before the scene loads, so
    // its first frame already runs with them. The panel opens after that frame, and two more let
    // the change reach texts and layout.
    Shown(Size s, const char* language, const Panel& panel) {
        prefs(world).setString("Language", language);
        for (auto& [k, v] : panel.stored) prefs(world).setString(k, v);
        ui(world).screen = Screen{s.w, s.h};
        std::string error;
        EXPECT_TRUE(loadScene(world, kMenu, &error)) << error;
        world.runFrames(1);
        panel.open(world);
        world.runFrames(2);
    }
};

}  // namespace

TEST(MenuLayout, EveryPanelFitsTheScreenInEveryLanguageWithNothingClippedOrOverlapping) {
    for (Size s : kSizes)
        for (const char* language : kLanguages)
            for (const Panel& panel : panels()) {
                // A new world for each of the 3 x 6 x 9 = 162 combinations, so a list opened for
                // one panel is not still open for the next.
                Shown m(s, language, panel);
                SceneObject* canvas = m.world.findPath("Canvas");
                ASSERT_NE(canvas, nullptr);
                std::string where = std::to_string(s.w) + "x" + std::to_string(s.h) + " " + language + " " + panel.name;

                std::vector<Label*> labels;
                collectLabels(*canvas, labels);
                // Without this, a menu that showed no text would pass, as the loop below would
                // have nothing to check.
                EXPECT_GE(labels.size(), 2u) << where;
                for (Label* l : labels) {
                    auto* rt = l->object().get<RectTransform>();
                    ASSERT_NE(rt, nullptr) << l->object().path();
                    RectTransform::Frame f = rt->frame();
                    UiRect r = rt->screenRect();
                    // The font size is in the canvas's units and the rectangle in screen pixels,
                    // so the size is scaled first: 30 at a scale of 0.5 is laid out at 15. Text
                    // wraps at the rectangle's width, so too many lines show up as excess height,
                    // and a word too long to wrap as excess width.
                    TextLayout layout = font().layout(l->text, l->fontSize * f.scale.y, r.size.x);
                    std::string what = where + ": " + l->object().path() + " \"" + l->text + "\"";
                    EXPECT_LE(layout.width, r.size.x + 0.5f) << what << " is wider than its rectangle";
                    EXPECT_LE(layout.height, r.size.y + 0.5f) << what << " is taller than its rectangle";
                    EXPECT_TRUE(font().missing(l->text).empty()) << what << " has letters the font lacks";
                    EXPECT_TRUE(onScreen(r, s)) << what << " leaves the screen";
                }

                std::vector<SceneObject*> elements;
                collect(*canvas, elements);
                for (size_t i = 0; i < elements.size(); ++i) {
                    UiRect a = elements[i]->get<RectTransform>()->screenRect();
                    EXPECT_TRUE(onScreen(a, s)) << where << ": " << elements[i]->path() << " leaves the screen";
                    // Starting at i + 1 compares each pair once and never an element with itself.
                    for (size_t j = i + 1; j < elements.size(); ++j) {
                        // An element nested in another lies on top of it by design.
                        if (isAncestor(elements[i], elements[j]) || isAncestor(elements[j], elements[i])) continue;
                        UiRect b = elements[j]->get<RectTransform>()->screenRect();
                        EXPECT_FALSE(overlap(a, b)) << where << ": " << elements[i]->path() << " overlaps "
                                                    << elements[j]->path();
                    }
                }
                // This runs for every panel, so Quality has to be found even while Settings is
                // hidden; only an opened list has options to check. Their rectangles come from the
                // dropdown itself, by index.
                if (auto* d = m.world.findPath(std::string(kM) + "/Settings/Quality")->get<Dropdown>(); d->expanded())
                    for (int k = 0; k < int(d->options.size()); ++k) {
                        EXPECT_TRUE(onScreen(d->itemScreenRect(k), s)) << where << ": quality option " << k;
                        EXPECT_TRUE(font().missing(d->options[size_t(k)]).empty());
                    }
            }
}

TEST(MenuLayout, ScreenshotsOfEveryPanelWhenAskedFor) {
    const char* dir = std::getenv("GAME_MENU_SHOTS");
    if (!dir) GTEST_SKIP() << "set GAME_MENU_SHOTS=DIR to write the pictures";
    // Must be set before the window opens. A driver the caller already chose is kept; otherwise no
    // display is needed.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (Size full : kSizes) {
        // Small files: no side longer than 1280 pixels. Smaller still would lose thin letters.
        const int d = (std::max(full.w, full.h) + 1279) / 1280;
        // For 2400x1080, d is (2400 + 1279) / 1280 = 2, giving 1200x540; for the other two sizes d
        // is 1 and nothing changes.
        Size s{full.w / d, full.h / d};
        std::string error;
        auto window = Window::open({"menu", s.w, s.h, false, false}, error);
        ASSERT_TRUE(window) << error;
        // Declared after the window, so it is destroyed first, while the window still exists.
        Renderer renderer;
        for (const Panel& panel : panels()) {
            Shown m(s, "Eng", panel);
            for (int i = 0; i < 3; ++i) {
                m.world.step(1.0f / 60.0f);
                renderer.render(m.world, s.w, s.h, 1.0f / 60.0f);
            }
            // The name carries the full size, so the picture named 2400x1080 is really 1200x540.
            std::string file = std::string(dir) + "/menu-" + panel.name + "-" + std::to_string(full.w) + "x" +
                               std::to_string(full.h) + ".png";
            // EXPECT lets the remaining panels be drawn when one file cannot be written.
            EXPECT_TRUE(renderer.writeScreenshot(file, s.w, s.h, error)) << error;
        }
    }
}
