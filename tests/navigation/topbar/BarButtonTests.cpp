/*
 * Checks how button options become bar button items, from the parsed map to the pixels on screen.
 * CVXButtonBuilder turns one set of options into an item, or into nothing when no kind is named,
 * and the icon creators draw the image when a background or insets are asked for. Tests that need
 * a screen push options through makeScreen() or mergeOptions() and read the navigation item back;
 * the others call the builder or a creator directly. Icons are plain 20 × 20 files, so the
 * expected pixels can be worked out from the sizes in the options.
 */
#include <gtest/gtest.h>

#include "navigation/options/CVXButtonOptions.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "navigation/topbar/CVXButtonBuilder.h"
#include "navigation/topbar/CVXButtonsPresenter.h"
#include "navigation/topbar/CVXIconCreator.h"
#include "navigation/topbar/CVXReactButtonView.h"
#include "navigation/topbar/CVXUIBarButtonItem.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImageAsset.h"
#include "platform/uikit/UINavigationItem.h"
#include "tests/navigation/screens/ScreenFixture.h"

namespace {

std::shared_ptr<CVXButtonOptions> button(const ScriptValue& map) {
    return CVXButtonOptions::create(map);
}

// A 20-point icon button on a 24-point background whose colours follow the interface
// style: a red tint on white in light, a blue tint on black in dark.
std::shared_ptr<CVXButtonOptions> styledIconButton(const std::string& icon) {
    auto options = button({{"id", "a"}, {"icon", icon}, {"iconBackground", {{"color", 0xFFFF0000u}}}});
    // The map holds plain numbers with alpha in the top byte, which cannot vary with the style, so
    // the two-style colours are put in after parsing and replace the red given above.
    options->color = Color::withColor(
        UIColor::colorWithLight(UIColor::colorWithRed(1, 0, 0, 1), UIColor::colorWithRed(0, 0, 1, 1)));
    options->iconBackground.edit().color = Color::withColor(
        UIColor::colorWithLight(UIColor::colorWithWhite(1, 1), UIColor::colorWithWhite(0, 1)));
    // A width of 24 around a 20-point icon leaves 2 points of background on each side, the strip
    // that the tests sample at x = 0. The height is left out and comes out as the icon's 20.
    options->iconBackground.edit().width = Number::withValue(ScriptValue(24));
    return options;
}

// Gives null both for an index past the end and for an item of another class, so callers assert on
// the result before using it.
std::shared_ptr<CVXUIBarButtonItem> rightItem(const std::shared_ptr<CVXComponentViewController>& screen,
                                              size_t index = 0) {
    const auto& items = screen->navigationItem()->rightBarButtonItems();
    return index < items.size() ? std::dynamic_pointer_cast<CVXUIBarButtonItem>(items[index]) : nullptr;
}

// The pixel at (x, y) of the image, read back from its PNG encoding.
CGPixel decodedPixel(const std::shared_ptr<UIImage>& image, size_t x, size_t y) {
    // Going through PNG checks the image as it would be encoded, not just the bitmap held in
    // memory.
    auto png = UIImagePNGRepresentation(image);
    EXPECT_TRUE(png);
    auto decoded = png ? UIImage::imageWithData(*png) : nullptr;
    EXPECT_TRUE(decoded);
    // A failed encoding or decoding has already failed the test above; the default pixel only lets
    // it run on without a null access.
    return decoded ? decoded->CGImage()->pixelAt(x, y) : CGPixel{};
}

// The channels run red, green, blue, alpha in 8 bits. The grey matches 0xFF808080 in the option
// maps, as 0x80 is 128.
constexpr CGPixel kRedPixel{255, 0, 0, 255};
constexpr CGPixel kBluePixel{0, 0, 255, 255};
constexpr CGPixel kGreyPixel{128, 128, 128, 255};
constexpr CGPixel kClearPixel{0, 0, 0, 0};

class PlatformVersion {
public:
    explicit PlatformVersion(int major) {
        PlatformSettings::update([&](PlatformSettings& s) { s.systemVersionMajor = major; });
        CVXResetDesignRequiresCompatibilityForTesting();
    }
    ~PlatformVersion() {
        PlatformSettings::update([](PlatformSettings& s) { s.systemVersionMajor = 18; });
        CVXResetDesignRequiresCompatibilityForTesting();
    }
};

}  // namespace

using BarButtons = ScreenFixture;

// The presses go through the views the bar shows for the items, not through the items, so the
// whole way from the bar to the script event is covered. The event line carries the screen's id
// first and the button's id second.
TEST_F(BarButtons, PressesReportTheScreenAndTheButtonId) {
    auto screen = makeScreen("s1", {{"topBar",
                                     {{"rightButtons", {{{"id", "save"}, {"text", "Save"}}}},
                                      {"leftButtons", {{{"id", "menu"}, {"systemItem", "add"}}}}}}});
    auto nav = UINavigationController::create(screen);
    show(nav);
    nav->navigationBar()->layoutIfNeeded();

    auto save = rightItem(screen);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->title(), "Save");
    nav->navigationBar()->buttonViewForItem(save)->simulateTap();
    EXPECT_TRUE(waitForLine("CVX.NavigationButtonPressed s1 save"));

    auto menu = std::dynamic_pointer_cast<CVXUIBarButtonItem>(screen->navigationItem()->leftBarButtonItem());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->systemItem(), UIBarButtonSystemItem::Add);
    nav->navigationBar()->buttonViewForItem(menu)->simulateTap();
    EXPECT_TRUE(waitForLine("CVX.NavigationButtonPressed s1 menu"));
}

TEST_F(BarButtons, AButtonWithoutIdStopsTheWholeList) {
    CVXButtonBuilder builder(registry);
    try {
        builder.build(button({{"text", "Save"}}), "s1", nullptr);
        // FAIL() leaves the test at once, so getting here means build() returned instead of
        // raising.
        FAIL() << "a button without id must raise";
    } catch (const NSException& e) {
        EXPECT_EQ(e.name(), NSInvalidArgumentException);
        // The reason ends with the button's text, to help find the faulty entry in a list.
        EXPECT_EQ(e.reason(), "button id is not specified Save");
    }
    // Without a text as well, the reason simply ends after its trailing space.
    try {
        builder.build(button(ScriptValue::object()), "s1", nullptr);
        FAIL() << "a button without id must raise";
    } catch (const NSException& e) {
        EXPECT_EQ(e.reason(), "button id is not specified ");
    }

    auto screen = makeScreen("s1");
    auto presenter = presenterOf(screen);
    // The first entry is valid and the second has no id. The empty item list checked below shows
    // that the valid one is not placed either: a list is applied whole or not at all.
    auto list = CVXTopBarOptions::create({{"rightButtons", {{{"id", "a"}, {"text", "A"}}, {{"text", "B"}}}}})
                    ->rightButtons;
    EXPECT_THROW(presenter->buttonsPresenter()->applyRightButtons(list, nullptr, nullptr, false),
                 NSException);
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
}

// Several cases name more than one kind at once, so the item that comes out shows the precedence:
// a component beats an icon, an icon with a background or insets beats a symbol, a symbol beats a
// plain icon, and a plain icon beats a text.
TEST_F(BarButtons, TheOptionsDecideTheKindOfItem) {
    const std::string icon = writeIcon("icon", CGSizeMake(20, 20));
    const ScriptValue background = {{"color", 0xFFFF0000u}};
    struct Case {
        const char* what;
        ScriptValue options;
        std::function<void(const std::shared_ptr<CVXUIBarButtonItem>&)> check;
    };
    // The checks take the item as built, which may be null; the last case expects exactly that. An
    // ASSERT inside a lambda leaves only that lambda, so the loop still runs the remaining cases.
    const std::vector<Case> cases = {
        {"component wins over an icon",
         {{"id", "c"}, {"icon", icon}, {"component", {{"name", "NarrowButton"}, {"componentId", "nb"}}}},
         [](auto& item) {
             ASSERT_TRUE(item);
             EXPECT_TRUE(std::dynamic_pointer_cast<CVXReactButtonView>(item->customView()));
         }},
        {"icon with background and symbol: drawn icon",
         {{"id", "d"}, {"icon", icon}, {"iconBackground", background}, {"sfSymbol", "star"}},
         [](auto& item) {
             ASSERT_TRUE(item);
             // A drawn icon sits in a UIButton used as custom view, whereas a plain icon or a
             // symbol is set as the item's own image.
             auto custom = std::dynamic_pointer_cast<UIButton>(item->customView());
             ASSERT_TRUE(custom);
             EXPECT_TRUE(custom->imageForState(UIControlStateNormal));
         }},
        {"icon with insets only: drawn icon",
         {{"id", "i"}, {"icon", icon}, {"iconInsets", {{"left", 4}}}},
         [](auto& item) {
             ASSERT_TRUE(item);
             EXPECT_TRUE(std::dynamic_pointer_cast<UIButton>(item->customView()));
         }},
        {"symbol and icon: symbol item",
         {{"id", "s"}, {"sfSymbol", "star"}, {"icon", icon}},
         [](auto& item) {
             ASSERT_TRUE(item);
             ASSERT_TRUE(item->image());
             EXPECT_TRUE(item->image()->isSymbolImage());
             EXPECT_FALSE(item->customView());
         }},
        {"text and icon: icon item",
         {{"id", "t"}, {"text", "T"}, {"icon", icon}},
         [](auto& item) {
             ASSERT_TRUE(item);
             ASSERT_TRUE(item->image());
             EXPECT_FALSE(item->image()->isSymbolImage());
             // The text is dropped when an icon wins, not kept beside it.
             EXPECT_EQ(item->title(), "");
         }},
        {"text only",
         {{"id", "x"}, {"text", "Done"}},
         [](auto& item) {
             ASSERT_TRUE(item);
             EXPECT_EQ(item->title(), "Done");
         }},
        {"unknown system item is done",
         {{"id", "u"}, {"systemItem", "nonsense"}},
         [](auto& item) {
             ASSERT_TRUE(item);
             // An unrecognised name still gives a usable button, unlike options that name no kind
             // at all.
             EXPECT_EQ(item->systemItem(), UIBarButtonSystemItem::Done);
         }},
        {"id alone: no item", {{"id", "x"}}, [](auto& item) { EXPECT_FALSE(item); }},
    };
    CVXButtonBuilder builder(registry);
    for (const auto& c : cases) {
        // Adds the case's description to the failure messages, as the cases share the same lines
        // of code.
        SCOPED_TRACE(c.what);
        c.check(builder.build(button(c.options), "s1", [](const std::string&) {}));
    }

    // A button that names no kind is left out; the others are placed.
    auto screen =
        makeScreen("s1", {{"topBar", {{"rightButtons", {{{"id", "x"}}, {{"id", "ok"}, {"text", "OK"}}}}}}});
    auto nav = UINavigationController::create(screen);
    show(nav);
    ASSERT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(rightItem(screen)->buttonId(), "ok");
}

TEST_F(BarButtons, ItemsCarryTheirOptions) {
    CVXButtonBuilder builder(registry);
    // Enabled and disabled colours are both given while the button is disabled, so the checks can
    // tell where each of them ends up.
    auto item = builder.build(button({{"id", "a"},
                                      {"text", "A"},
                                      {"enabled", false},
                                      {"testID", "button-a"},
                                      {"accessibilityLabel", "Add"},
                                      {"color", 0xFFFF0000u},
                                      {"disabledColor", 0xFF808080u},
                                      {"fontSize", 20}}),
                              "s1", nullptr);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(item->accessibilityIdentifier(), "button-a");
    EXPECT_EQ(item->accessibilityLabel(), "Add");
    // Disabled with a disabled colour: that is its tint.
    ASSERT_TRUE(item->tintColor());
    // 0x80 is 128 of 255, about 0.502 for each channel.
    EXPECT_TRUE(item->tintColor()->isEqual(UIColor::colorWithRed(128 / 255.0, 128 / 255.0, 128 / 255.0, 1)));
    auto normal = item->titleTextAttributesForState(UIControlStateNormal);
    ASSERT_TRUE(normal.foregroundColor());
    // The title colours are kept per state: the normal state holds the red even while the button
    // is disabled, so enabling it needs no new colour.
    EXPECT_TRUE(normal.foregroundColor()->isEqual(UIColor::colorWithRed(1, 0, 0, 1)));
    ASSERT_TRUE(normal.font());
    EXPECT_EQ(normal.font()->pointSize(), 20);
    auto disabled = item->titleTextAttributesForState(UIControlStateDisabled);
    ASSERT_TRUE(disabled.foregroundColor());
    EXPECT_TRUE(
        disabled.foregroundColor()->isEqual(UIColor::colorWithRed(128 / 255.0, 128 / 255.0, 128 / 255.0, 1)));

    auto plain = builder.build(button({{"id", "b"}, {"text", "B"}}), "s1", nullptr);
    // Without a fontSize the title is set at 17 points, and without a colour the attribute stays
    // unset instead of getting a default.
    EXPECT_EQ(plain->titleTextAttributesForState(UIControlStateNormal).font()->pointSize(), 17);
    EXPECT_FALSE(plain->titleTextAttributesForState(UIControlStateNormal).foregroundColor());

    // No tint: the icon keeps its own colours.
    const std::string icon = writeIcon("icon", CGSizeMake(20, 20));
    // disableIconTint wins over the colour given beside it. AlwaysOriginal is also needed, since a
    // bar would otherwise draw the image as a template in the inherited tint.
    auto untinted = builder.build(
        button({{"id", "c"}, {"icon", icon}, {"color", 0xFFFF0000u}, {"disableIconTint", true}}), "s1",
        nullptr);
    EXPECT_FALSE(untinted->tintColor());
    EXPECT_EQ(untinted->image()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
}

// Items are made afresh on each merge of a button list, but a component's view is looked up in the
// registry by its component id and its parent's id. The hosted script content therefore survives
// the rebuild.
TEST_F(BarButtons, ScriptButtonsKeepTheirViewsAcrossRebuilds) {
    const ScriptValue component = {{"id", "c"},
                                   {"component", {{"name", "NarrowButton"}, {"componentId", "nb"}}}};
    const ScriptValue text = {{"id", "t"}, {"text", "T"}};
    auto screen = makeScreen("s1", {{"topBar", {{"rightButtons", {component, text}}}}});
    auto nav = UINavigationController::create(screen);
    show(nav);
    auto view = std::dynamic_pointer_cast<CVXReactButtonView>(rightItem(screen)->customView());
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->isMounted(); }));
    // The appearance event has to arrive before clearEvents(); a late one would turn up in the
    // exact list compared at the end.
    ASSERT_TRUE(waitForLine("CVX.ComponentDidAppear nb"));
    // Holding the old item keeps its address in use, so the later inequality cannot be upset by a
    // new item allocated in the same place.
    auto textItem = rightItem(screen, 1);

    // The same list again: new items, the same hosted view, no appearance events.
    clearEvents();
    screen->mergeOptions(options({{"topBar", {{"rightButtons", {component, text}}}}}));
    EXPECT_EQ(rightItem(screen)->customView(), view);
    EXPECT_NE(rightItem(screen, 1), textItem);
    EXPECT_EQ(registry->findComponent("nb", "s1"), view);

    // Dropped: it disappears and leaves the registry.
    screen->mergeOptions(options({{"topBar", {{"rightButtons", {text}}}}}));
    EXPECT_TRUE(waitForLine("CVX.ComponentDidDisappear nb"));
    auto lines = eventLines();
    // The events were last cleared before the first merge, so this exact match covers both merges:
    // the rebuild with the same list added no line of its own.
    EXPECT_EQ(lines, std::vector<std::string>{"CVX.ComponentDidDisappear nb"});
    EXPECT_FALSE(registry->findComponent("nb", "s1"));
}

TEST_F(BarButtons, ColourMergesRecolourTheExistingItems) {
    const std::string icon = writeIcon("icon", CGSizeMake(20, 20));
    auto screen = makeScreen(
        "s1", {{"topBar",
                {{"leftButtons", {{{"id", "l"}, {"text", "L"}}}},
                 {"rightButtons",
                  {{{"id", "r"},
                    {"icon", icon},
                    {"color", 0xFFFF0000u},
                    {"iconBackground", {{"color", 0xFFFF0000u}, {"width", 30}, {"height", 30}}}}}}}}});
    auto nav = UINavigationController::create(screen);
    show(nav);
    // Both items are kept from before the merge, so that comparing pointers shows whether they
    // were replaced.
    auto left = screen->navigationItem()->leftBarButtonItem();
    auto right = rightItem(screen);
    ASSERT_TRUE(right);

    // The merge holds bar-wide colours and no button list, which is what lets the existing items
    // be recoloured in place.
    screen->mergeOptions(options(
        {{"topBar", {{"leftButtonColor", 0xFF0000FFu}, {"rightButtonBackgroundColor", 0xFF0000FFu}}}}));
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), left) << "a colour merge builds nothing";
    EXPECT_EQ(rightItem(screen), right);
    ASSERT_TRUE(left->tintColor());
    EXPECT_TRUE(left->tintColor()->isEqual(UIColor::colorWithRed(0, 0, 1, 1)));
    auto icon2 =
        std::dynamic_pointer_cast<UIButton>(right->customView())->imageForState(UIControlStateNormal);
    // The 20 × 20 icon starts at (5, 5) in the 30 × 30 image and the background has no corner
    // radius, so pixel (0, 0) is pure background. It was red before the merge.
    EXPECT_EQ(decodedPixel(icon2, 0, 0), kBluePixel) << "the icon was drawn again on the new background";

    // A colour option without value makes the item draw in its own colours.
    left->setImage(UIImage::systemImageNamed("star"));
    std::dynamic_pointer_cast<CVXUIBarButtonItem>(left)->mergeColor(std::make_shared<Color>());
    EXPECT_EQ(left->image()->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
}

TEST_F(BarButtons, IconsAreDrawnOnTheirBackground) {
    const std::string icon = writeIcon("icon", CGSizeMake(20, 20));
    CVXBaseIconCreator base(std::make_shared<CVXIconDrawer>());
    CVXIconCreator creator(std::make_shared<CVXIconDrawer>());

    // A 30 × 30 circle with the 20 × 20 icon centred at (5, 5), drawn in the button colour.
    auto circle = button(
        {{"id", "a"},
         {"icon", icon},
         {"color", 0xFF0000FFu},
         {"iconBackground", {{"color", 0xFFFF0000u}, {"width", 30}, {"height", 30}, {"cornerRadius", 15}}}});
    auto image = creator.create(*circle);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), CGSizeMake(30, 30));
    EXPECT_EQ(image->renderingMode(), UIImageRenderingMode::AlwaysOriginal);
    // The pixel's centre (0.5, 0.5) is about 20.5 away from the circle's centre (15, 15), beyond
    // the radius of 15. Pixel (15, 1) is about 13.5 away, so it is inside.
    EXPECT_EQ(decodedPixel(image, 0, 0), kClearPixel) << "outside the circle";
    EXPECT_EQ(decodedPixel(image, 15, 1), kRedPixel) << "inside the circle, outside the icon";
    EXPECT_EQ(decodedPixel(image, 4, 15), kRedPixel);
    // The icon covers pixels 5 to 24 both ways, since (30 - 20) / 2 = 5. The samples at 4, 5, 24
    // and 25 sit on both sides of its edges and would catch a shift by one pixel.
    EXPECT_EQ(decodedPixel(image, 5, 5), kBluePixel) << "the icon's corner";
    EXPECT_EQ(decodedPixel(image, 24, 24), kBluePixel);
    EXPECT_EQ(decodedPixel(image, 25, 15), kRedPixel);

    // Insets enlarge the image; the drawing sits at (left, top).
    auto inset = button({{"id", "a"},
                         {"icon", icon},
                         {"color", 0xFF0000FFu},
                         {"iconBackground", {{"color", 0xFFFF0000u}}},
                         {"iconInsets", {{"left", 4}, {"top", 2}, {"right", 6}}}});
    auto insetImage = creator.create(*inset);
    // The background has no size and takes the icon's 20 × 20. The width is 4 + 20 + 6 = 30 and
    // the height 2 + 20 = 22, the missing bottom inset counting as 0.
    EXPECT_EQ(insetImage->size(), CGSizeMake(30, 22));
    // The drawing fills x from 4 to 23, so 3 and 24 are the nearest clear columns. At (4, 2) the
    // icon hides the background, which has the same size.
    EXPECT_EQ(decodedPixel(insetImage, 3, 10), kClearPixel);
    EXPECT_EQ(decodedPixel(insetImage, 4, 2), kBluePixel);
    EXPECT_EQ(decodedPixel(insetImage, 24, 10), kClearPixel);

    // Disabled: the background's disabled colour, else its colour; the disabled tint.
    auto disabled =
        button({{"id", "a"},
                {"icon", icon},
                {"enabled", false},
                {"color", 0xFF0000FFu},
                {"disabledColor", 0xFFFF0000u},
                {"iconBackground", {{"color", 0xFFFF0000u}, {"disabledColor", 0xFF808080u}, {"width", 30}}}});
    auto disabledImage = creator.create(*disabled);
    // The image is 30 wide and, with no height given, 20 tall. The icon starts at x = 5, so x = 1
    // shows the background and x = 15 the icon.
    EXPECT_EQ(decodedPixel(disabledImage, 1, 10), kGreyPixel);
    EXPECT_EQ(decodedPixel(disabledImage, 15, 10), kRedPixel);
    auto noDisabledBackground = button({{"id", "a"},
                                        {"icon", icon},
                                        {"enabled", false},
                                        {"iconBackground", {{"color", 0xFF0000FFu}, {"width", 30}}}});
    // The background has no disabledColor here, so its normal blue is used although the button is
    // disabled.
    EXPECT_EQ(decodedPixel(creator.create(*noDisabledBackground), 1, 10), kBluePixel);
    // Neither colour: no background at all.
    auto bare = button({{"id", "a"}, {"icon", icon}, {"enabled", false}, {"iconInsets", {{"left", 2}}}});
    EXPECT_EQ(decodedPixel(creator.create(*bare), 0, 10), kClearPixel);

    // The base creator raises even for options that the creator above has just drawn, so it cannot
    // serve as a creator by itself.
    EXPECT_THROW(base.create(*circle), NSException);
}

TEST_F(BarButtons, TheDynamicIconHasADarkVariant) {
    auto options = styledIconButton(writeIcon("icon", CGSizeMake(20, 20)));
    CVXDynamicIconCreator creator(std::make_shared<CVXIconDrawer>());
    // The light image, with the dark one registered in its asset.
    auto image = creator.create(*options);
    ASSERT_TRUE(image);
    // In the 24-wide image the icon covers x from 2 to 21: (10, 10) gives the tint and (0, 10) the
    // background.
    EXPECT_EQ(decodedPixel(image, 10, 10), kRedPixel);
    EXPECT_EQ(decodedPixel(image, 0, 10), (CGPixel{255, 255, 255, 255}));
    // The dark image is reached through the asset of the light one, which is how UIKit picks a
    // variant when the traits change. No new drawing is asked for here.
    auto dark = image->imageAsset()->imageWithTraitCollection(UITraitCollection(UIUserInterfaceStyle::Dark));
    ASSERT_TRUE(dark);
    EXPECT_NE(dark, image);
    EXPECT_EQ(dark->size(), image->size());
    EXPECT_EQ(decodedPixel(dark, 10, 10), kBluePixel);
    EXPECT_EQ(decodedPixel(dark, 0, 10), (CGPixel{0, 0, 0, 255}));
    // Asking for the style it already has gives back the very same image object.
    EXPECT_EQ(image->imageWithTraitCollection(UITraitCollection(UIUserInterfaceStyle::Light)), image);

    // The plain creator draws one image, in the colours as they resolve now (light).
    auto plain = CVXIconCreator(std::make_shared<CVXIconDrawer>()).create(*options);
    ASSERT_TRUE(plain);
    // No dark variant was registered, so the lookup falls back to the image itself.
    EXPECT_EQ(plain->imageWithTraitCollection(UITraitCollection(UIUserInterfaceStyle::Dark)), plain);
}

TEST_F(BarButtons, TheBarShowsTheDrawnIconOfItsInterfaceStyle) {
    auto options = styledIconButton(writeIcon("icon", CGSizeMake(20, 20)));
    auto item = CVXButtonBuilder(registry).build(options, "s1", nullptr);
    ASSERT_TRUE(item && item->customView());

    auto root = std::make_shared<UIViewController>();
    root->navigationItem()->setRightBarButtonItem(item);
    auto nav = UINavigationController::create(root);
    show(nav);
    auto bar = nav->navigationBar();
    bar->layoutIfNeeded();
    // The frame is taken into the bar's coordinates because the pixels below are read from a
    // rendering of the whole bar.
    const CGRect frame = item->customView()->convertRect(item->customView()->bounds(), bar);
    ASSERT_EQ(frame.size, CGSizeMake(24, 20));
    // The icon's middle (tint) and the background's left edge.
    const CGPoint iconMiddle = {CGRectGetMidX(frame), CGRectGetMidY(frame)};
    // Half a point inwards keeps the sample on the background after the cast cuts off the
    // fraction. With an origin of 339.7, 340.2 gives column 340, while the origin itself would
    // give 339, which lies partly outside.
    const CGPoint edge = {frame.origin.x + 0.5, CGRectGetMidY(frame)};
    // Renders the bar anew on each call, so a change of style shows up without touching the item.
    // At scale 1 a point is a pixel, and the point can index the bitmap directly.
    auto pixel = [&](CGPoint point) {
        return bar->renderImage(1)->CGImage()->pixelAt(static_cast<size_t>(point.x),
                                                       static_cast<size_t>(point.y));
    };
    EXPECT_EQ(pixel(iconMiddle), kRedPixel);
    EXPECT_EQ(pixel(edge), (CGPixel{255, 255, 255, 255}));

    UIApplication::sharedApplication()->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixel(iconMiddle), kBluePixel);
    EXPECT_EQ(pixel(edge), (CGPixel{0, 0, 0, 255}));
    // The application object is shared, so the override has to be taken back: it would reach into
    // later tests, and the controller's own override below would prove nothing with dark already
    // in force.
    UIApplication::sharedApplication()->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Unspecified);
    EXPECT_EQ(pixel(iconMiddle), kRedPixel);

    // This time only the navigation controller is dark, so the icon must follow the traits
    // inherited by its view rather than the application's style.
    nav->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::Dark);
    EXPECT_EQ(pixel(iconMiddle), kBluePixel);
}

TEST_F(BarButtons, ADisabledDrawnIconShowsForTheDisabledState) {
    const std::string icon = writeIcon("icon", CGSizeMake(20, 20));
    CVXButtonBuilder builder(registry);
    auto options = button(
        {{"id", "a"}, {"icon", icon}, {"enabled", false}, {"iconBackground", {{"color", 0xFFFF0000u}}}});
    auto item = builder.build(options, "s1", nullptr);
    auto custom = std::dynamic_pointer_cast<UIButton>(item->customView());
    ASSERT_TRUE(custom);
    // The image is set only for the state the button is in when it is drawn; nothing is stored for
    // the normal state.
    EXPECT_FALSE(custom->imageForState(UIControlStateNormal));
    EXPECT_TRUE(custom->imageForState(UIControlStateDisabled));
    EXPECT_FALSE(custom->isEnabled());
    // With neither a size nor insets, the button is as large as the 20 × 20 icon.
    EXPECT_EQ(custom->frame().size, CGSizeMake(20, 20));

    // The options object is changed in place and handed to the same item, then the icon is drawn
    // again. The checks use the button fetched earlier, so they also show that it is updated and
    // not replaced.
    options->enabled = Bool::withBOOL(true);
    item->applyOptions(options);
    item->redrawIcon();
    EXPECT_TRUE(custom->imageForState(UIControlStateNormal));
    EXPECT_TRUE(custom->isEnabled());

    // Pressing the drawn button reports the item's id.
    std::string pressed;
    auto pressable =
        builder.build(button({{"id", "p"}, {"icon", icon}, {"iconBackground", {{"color", 0xFFFF0000u}}}}),
                      "s1", [&](const std::string& id) { pressed = id; });
    // Sends the control event directly, without a window or a touch. The callback writes to a
    // local by reference, so that local has to outlive the press.
    std::dynamic_pointer_cast<UIControl>(pressable->customView())
        ->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(pressed, "p");
}
