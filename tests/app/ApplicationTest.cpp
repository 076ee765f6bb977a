/*
 * Exercises the application service that app(w) gives for a World: quality level, listener volume,
 * quit flag and the opening of named web pages. A page goes from its name, through the table set
 * by setPages or read from settings/pages.json, to openPage, and what was opened is read back from
 * openedPages. openPage succeeds only while a PlayerAction is alive in the caller's scope, so the
 * tests place that object with care.
 */
#include "platform/app/Application.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/PlayerAction.h"
#include "platform/scene/Content.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;

TEST(Application, QualityLevelsAreZeroToFive) {
    World w;
    Application& a = app(w);
    // Both ends of the range come first and 2 last, so the refused calls below can be seen to
    // leave 2 in place.
    for (int level : {0, 5, 2}) EXPECT_TRUE(a.setQualityLevel(level)) << level;
    EXPECT_EQ(a.qualityLevel(), 2);
    // Taken after the accepted changes: a refused 6 or -1 must not count as a new revision.
    int revision = a.qualityRevision();
    EXPECT_FALSE(a.setQualityLevel(6));
    EXPECT_FALSE(a.setQualityLevel(-1));
    EXPECT_EQ(a.qualityLevel(), 2);
    EXPECT_EQ(a.qualityRevision(), revision);
    EXPECT_TRUE(a.setQualityLevel(1, false));
    EXPECT_FALSE(a.expensiveChangesApplied());
}

TEST(Application, ListenerVolumeIsTheAudioSystems) {
    World w;
    app(w).setListenerVolume(0);
    EXPECT_EQ(w.system<AudioSystem>().listenerVolume(), 0.0f);
    // Volumes above the range are cut to 1 rather than refused, so 3 reads back as 1.
    app(w).setListenerVolume(3);
    EXPECT_EQ(app(w).listenerVolume(), 1.0f);
}

TEST(Application, OnlyPlainWebAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.org/channel", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/$(reboot)'", false},
        {"https://example.org/\nrm", false},
        {"--help", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::acceptableAddress(c.url), c.ok) << c.url;
}

TEST(Application, HeadlessRunsRecordThePageAndOpenNothing) {
    World w;
    Application& a = app(w);
    a.setPages({{"channel", "https://example.org/channel"}});
    // Lives to the end of the test, so both calls below run inside a player's action.
    PlayerAction tap;
    EXPECT_TRUE(a.openPage("channel"));
    EXPECT_FALSE(a.openPage("chanel"));
    EXPECT_EQ(a.openedPages(), std::vector<std::string>{"https://example.org/channel"});
}

TEST(Application, ThePagesFileOfTheGameHoldsOnlyWebAddresses) {
    World w;
    auto& pages = app(w).pages();
    EXPECT_FALSE(pages.empty());
    for (auto& [name, url] : pages) EXPECT_TRUE(Application::acceptableAddress(url)) << name;
}

TEST(Application, QuitIsAFlagForTheMainLoop) {
    World w;
    EXPECT_FALSE(app(w).quitRequested());
    app(w).quit();
    EXPECT_TRUE(app(w).quitRequested());
}

TEST(Application, PagesOpenOnlyFromThePlayersTapAndAtMostOnceASecond) {
    World w;
    Application& a = app(w);
    a.setPages({{"channel", "https://example.org/channel"}, {"privacy", "https://example.org/privacy"}});
    ::testing::internal::CaptureStderr();
    // No PlayerAction exists yet. The refusal must explain itself on stderr, and it must not use
    // up the second, since the same page opens right after it.
    EXPECT_FALSE(a.openPage("channel")) << "an animation event or a delayed call is not the player";
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("pages open only when the player taps"), std::string::npos);
    {
        PlayerAction tap;
        EXPECT_TRUE(a.openPage("channel"));
    }
    {
        PlayerAction tap;
        EXPECT_FALSE(a.openPage("privacy")) << "a second page within the second";
    }
    // At 60 frames a second, 61 frames last about 1.017 s, just past the one-second limit.
    w.runFrames(61);
    {
        PlayerAction tap;
        EXPECT_TRUE(a.openPage("privacy")) << "a second later of the frame clock's real time";
    }
    EXPECT_EQ(a.openedPages(), (std::vector<std::string>{"https://example.org/channel", "https://example.org/privacy"}));
}

TEST(Application, ABadEntryOfThePagesFileIsReportedAndThePagesAfterItStay) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("pages-test-" + std::to_string(getpid()));
    fs::create_directories(dir / "settings");
    std::ofstream(dir / "settings" / "pages.json")
        << R"({"channel": "https://example.org/channel", "broken": 12, "shell": "https://x.org/$(reboot)'", "privacy": "https://example.org/privacy"})";
    setContentDir(dir.string());
    World w;
    ::testing::internal::CaptureStderr();
    // A copy, made while stderr is captured and the directory still exists, so the checks can run
    // after both are gone.
    auto pages = app(w).pages();
    std::string err = ::testing::internal::GetCapturedStderr();
    setContentDir("");
    fs::remove_all(dir);
    // Of four entries, the number 12 and the address with shell characters are dropped, each with
    // one line on stderr. "privacy" stands last, so finding it shows that reading went on past
    // both.
    EXPECT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages.count("privacy"), 1u);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find("page 'broken': the address must be a string"), std::string::npos) << err;
}
