/*
 * Checks how layout, insets, component and background options turn parsed JSON into values, and
 * how they merge and copy. The orientation tests share a fixture that writes a temporary
 * Info.plist and points the main bundle at it, because an unset or default orientation is answered
 * by the application and not by the options. The remaining tests need no fixture and work on
 * option objects alone, often comparing pointers to tell a shared value from a copied one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "navigation/options/CVXBackgroundOptions.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIApplication.h"

namespace {

std::shared_ptr<CVXLayoutOptions> layout(const char* json) {
    return CVXLayoutOptions::create(ScriptValue::parse(json));
}

// A main bundle whose Info.plist lists the given orientation names.
class AppOrientations : public testing::Test {
protected:
    // The application object and the settings outlive a single test, so both are reset here, and
    // the settings go before the folder their bundle path may name. The folder stays empty in a
    // test that never calls supports(), which leaves nothing to remove.
    void TearDown() override {
        UIApplication::resetSharedApplication();
        PlatformSettings::reset();
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    void supports(std::initializer_list<const char*> names) {
        // Process id and test name together keep parallel runs and different tests from writing
        // into the same bundle folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("options-app-" + std::to_string(::getpid()) + "-" +
                   testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
        std::ofstream plist(folder_ / "Info.plist");
        plist << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>UISupportedInterfaceOrientations</key><array>)";
        for (const char* name : names) plist << "<string>" << name << "</string>";
        plist << "</array></dict></plist>\n";
        plist.close();
        // The stream is closed by now, so a reader of the new bundle path finds the complete plist
        // and not a part still held in a buffer.
        PlatformSettings::update([&](PlatformSettings& s) { s.mainBundlePath = folder_.string(); });
    }
    std::filesystem::path folder_;
};

}  // namespace

TEST_F(AppOrientations, OrientationMaskTable) {
    supports({"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"});
    // A mask bit is 1 shifted by the orientation's number: portrait gives 2 and landscape left 16,
    // so the application's own mask is 18.
    const unsigned long app = 2 | 16;
    // Names combine bit by bit: portrait 2 with landscape 24 gives 26, while upsideDown 4 already
    // lies within all, 30. Unknown names and non-strings add no bit, and an empty list yields 0
    // without falling back to the application.
    struct Case {
        const char* layout;
        unsigned long mask;
    } cases[] = {
        {R"({})", app},
        {R"({"orientation": "default"})", app},
        {R"({"orientation": null})", app},
        {R"({"orientation": ["portrait", "landscape"]})", 26},
        {R"({"orientation": ["upsideDown", "all"]})", 30},
        {R"({"orientation": "portrait"})", 2},
        {R"({"orientation": "landscape"})", 24},
        {R"({"orientation": []})", 0},
        {R"({"orientation": ["sideways", 3]})", 0},
        // A repeated name counts once: adding it twice would name another orientation.
        {R"({"orientation": ["portrait", "portrait"]})", 2},
        {R"({"orientation": ["landscape", "landscape", "upsideDown"]})", 28},
    };
    for (const auto& c : cases) EXPECT_EQ(layout(c.layout)->supportedOrientations(), c.mask) << c.layout;
}

TEST_F(AppOrientations, ApplicationDefaultsWithoutTheKeyDependOnTheIdiom) {
    // With no plist written, the idiom decides: 26 is portrait plus both landscapes, and Pad adds
    // upside down, 4, to reach 30.
    EXPECT_EQ(layout("{}")->supportedOrientations(), 26u);
    PlatformSettings::update([](PlatformSettings& s) { s.idiom = UIUserInterfaceIdiom::Pad; });
    EXPECT_EQ(layout("{}")->supportedOrientations(), 30u);
}

TEST_F(AppOrientations, TheApplicationDelegateAnswersFirst) {
    struct Delegate : UIApplicationDelegate {
        UIInterfaceOrientationMask applicationSupportedInterfaceOrientationsForWindow(
            const std::shared_ptr<UIApplication>&, const std::shared_ptr<UIWindow>&) override {
            return UIInterfaceOrientationMaskPortraitUpsideDown;
        }
    };
    supports({"UIInterfaceOrientationPortrait"});
    UIApplication::sharedApplication()->setDelegate(std::make_shared<Delegate>());
    // The plist alone would give 2, so 4 proves that the delegate is asked before it. An
    // orientation named in the options bypasses both.
    EXPECT_EQ(layout(R"({"orientation": "default"})")->supportedOrientations(), 4u);
    EXPECT_EQ(layout(R"({"orientation": "portrait"})")->supportedOrientations(), 2u);
}

TEST(ScreenOptions, InsetsAreTakenTogetherInALayoutMerge) {
    auto stored = layout(R"({"insets": {"left": 5, "top": 3}, "autoHideHomeIndicator": true})");
    auto update = layout(R"({"insets": {"top": 10}})");
    stored->mergeOptions(update);
    // The update's insets object itself is taken, so the stored left of 5 is lost although the
    // update never mentions that side.
    EXPECT_EQ(stored->insets, update->insets);
    EXPECT_EQ(stored->insets->top->get(), 10);
    EXPECT_FALSE(stored->insets->left->hasValue());
    EXPECT_TRUE(stored->autoHideHomeIndicator->get()) << "kept when the update has none";

    stored->mergeOptions(layout(R"({"insets": {}})"));
    EXPECT_EQ(stored->insets, update->insets) << "insets without a side do not replace";
}

TEST(ScreenOptions, Insets) {
    auto insets = CVXInsetsOptions::create(ScriptValue::parse(R"({"bottom": 20})"));
    EXPECT_TRUE(insets->hasValue());
    // Arguments run top, left, bottom, right. Unset sides read as 0 here, but take the given
    // default in the next check, where only the 3 becomes 20.
    EXPECT_EQ(insets->UIEdgeInsets(), UIEdgeInsetsMake(0, 0, 20, 0));
    EXPECT_EQ(insets->edgeInsetsWithDefault(UIEdgeInsetsMake(1, 2, 3, 4)), UIEdgeInsetsMake(1, 2, 20, 4));
    EXPECT_FALSE(CVXInsetsOptions::create()->hasValue());
    EXPECT_EQ(CVXInsetsOptions::withValue(UIEdgeInsetsMake(1, 2, 3, 4))->UIEdgeInsets(),
              UIEdgeInsetsMake(1, 2, 3, 4));

    // Consuming hides the value from hasValue() yet leaves 20 readable. The copy gets a new value
    // object that carries over both the number and the consumed state.
    insets->bottom->consume();
    EXPECT_FALSE(insets->hasValue());
    auto copied = insets->copy();
    EXPECT_NE(copied->bottom, insets->bottom);
    EXPECT_TRUE(copied->bottom->consumed());
    EXPECT_EQ(copied->bottom->get(), 20);
}

TEST(ScreenOptions, ComponentGroupCountsOnlyByName) {
    auto idOnly = CVXComponentOptions::create(ScriptValue::parse(R"({"componentId": "c1"})"));
    EXPECT_FALSE(idOnly->hasValue());
    auto named = CVXComponentOptions::create(ScriptValue::parse(R"({"name": "Title", "componentId": "c1"})"));
    EXPECT_TRUE(named->hasValue());

    auto copied = named->copy();
    EXPECT_NE(copied->name, named->name);
    copied->name->consume();
    EXPECT_TRUE(named->hasValue()) << "the copy has its own value objects";
    EXPECT_FALSE(copied->hasValue());
    // Reading a value that was never set throws, so callers must check hasValue() or supply a
    // default first.
    EXPECT_THROW(CVXComponentOptions::create()->componentId->get(), NSException);
}

TEST(ScreenOptions, BackgroundMergesItsComponentFieldByField) {
    auto stored = CVXBackgroundOptions::create(
        ScriptValue::parse(R"({"color": 255, "component": {"name": "Bg", "componentId": "b1"}})"));
    stored->mergeOptions(CVXBackgroundOptions::create(
        ScriptValue::parse(R"({"translucent": true, "component": {"componentId": "b2"}})")));
    // Unlike insets, the component keeps its stored name when the update brings only a
    // componentId.
    EXPECT_EQ(stored->component->name->get(), "Bg");
    EXPECT_EQ(stored->component->componentId->get(), "b2");
    EXPECT_TRUE(stored->color->hasValue());
    EXPECT_TRUE(stored->translucent->get());
}
