/*
 * Drives the script modules that put system sheets on screen: sharing, text messages, document
 * previews and the in-app browser. Each test calls a module from script, moves the fake clock and
 * the main run loop until the sheet is up, plays the user's part on it, and then checks the answer
 * that script receives. The fixture holds the window, its root controller and the script host that
 * the steps share. Time moves only when a test asks for it, so a check made before the transitions
 * are run sees the state in between.
 */
#include <gtest/gtest.h>

#include "app/NativeComponents/ShellModules.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/messageui/MFMessageComposeViewController.h"
#include "platform/safariservices/SFSafariViewController.h"
#include "platform/social/SLComposeViewController.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIDocumentInteractionController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// The shell's sheet-presenting modules on an active app with one key window.
class ShellSheets : public testing::Test {
protected:
    // The shared application is reset before the window is made, so that the window becomes key in
    // a fresh application. The script host starts with an empty smsAnswers array because the
    // callbacks in sendSMS push into that global.
    void SetUp() override {
        UIApplication::resetSharedApplication();
        window = UIWindow::create();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        UIApplication::sharedApplication()->setApplicationState(UIApplicationState::Active);
        registerShellModules();
        scripts = std::make_unique<ModuleHost>("globalThis.smsAnswers = [];");
    }
    // The script host goes first, while the window and application its modules present on still
    // exist. Resetting a pointer that a test has already cleared does nothing, so a test may drop
    // the window itself.
    void TearDown() override {
        scripts.reset();
        window.reset();
        UIApplication::resetSharedApplication();
    }

    // Lets presentations and dismissals run to their end.
    void finishTransitions() {
        // Four steps of half a second give two seconds in all. The loop runs after every step, so
        // that work queued by the end of one transition, such as presenting the next sheet, gets
        // clock time in the steps that follow.
        for (int i = 0; i < 4; ++i) {
            PlatformClock::advance(0.5);
            NSRunLoop::mainRunLoop().runPending();
        }
    }
    // Gives null when the top controller is of another type, which is why callers assert the
    // result before using it. It reads through the window, so it must not be called once a test
    // has reset that.
    template <class T>
    std::shared_ptr<T> presented() const {
        return std::dynamic_pointer_cast<T>(window->topPresentedViewController());
    }
    // The options are dumped as JSON, which also reads as a script literal. The rest parameter
    // gathers the callback's arguments into one array, so every call of the callback adds one
    // entry to smsAnswers.
    void sendSMS(const ScriptValue& options) {
        scripts->evaluate("NativeModules.SendSMS.send(" + options.dump() +
                          ", (...answer) => smsAnswers.push(answer))");
        NSRunLoop::mainRunLoop().runPending();
    }
    // The callbacks heard so far, once `count` have come.
    ScriptValue smsAnswers(size_t count) {
        // The array is read afresh on every pass and is never cleared, so `count` is the total
        // since the test began. A count of 0 is met by the first read, which lets a test look
        // without waiting for an answer.
        ScriptValue answers;
        NSRunLoop::mainRunLoop().runUntil([&] {
            answers = scripts->evaluate("smsAnswers");
            return answers.size() >= count;
        });
        return answers;
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
    std::unique_ptr<ModuleHost> scripts;
};

}  // namespace

TEST_F(ShellSheets, AnUnknownShareTargetIsRefusedByEveryMethod) {
    for (const char* method : {"queryShareTarget", "signInToTarget", "shareToTarget"}) {
        // "Facebook" is refused although "facebook" is accepted elsewhere, so target names are
        // case-sensitive.
        for (const char* target : {"instagram", "Facebook", ""}) {
            ScriptValue arguments = {target};
            // Only this method takes an options object after the target name.
            if (std::string(method) == "shareToTarget")
                arguments.push_back({{"message", "hi"}});
            auto settled = scripts->call("ShareUtils", method, arguments);
            EXPECT_FALSE(settled.resolved) << method << " " << target;
            // The code reaches script as the text "1", while nativeCode below keeps the number 1.
            EXPECT_EQ(settled.code, "1") << method << " " << target;
            EXPECT_EQ(settled.message, "invalid target name");
            EXPECT_EQ(settled.error["domain"], "com.shareUtils");
            EXPECT_EQ(settled.error["nativeCode"], 1);
            EXPECT_EQ(settled.error["userInfo"]["NSLocalizedFailureReason"], "invalid target name");
        }
    }
    EXPECT_EQ(window->topPresentedViewController(), root) << "no sheet";
}

TEST_F(ShellSheets, ShareTargetsAreAvailableWhenTheDeviceHasTheirAccount) {
    SLComposeViewController::setAvailableServiceTypes({SLServiceTypeFacebook});
    EXPECT_EQ(scripts->call("ShareUtils", "queryShareTarget", {"facebook"}).value, true);
    // An absent account is an ordinary false answer to the query, while signing in to the same
    // target is rejected with an error.
    EXPECT_EQ(scripts->call("ShareUtils", "queryShareTarget", {"twitter"}).value, false);

    auto settled = scripts->call("ShareUtils", "signInToTarget", {"twitter"});
    EXPECT_EQ(settled.code, "1");
    EXPECT_EQ(settled.message, "target not available");
}

TEST_F(ShellSheets, ASharingSheetCarriesTheURLAndMessageAndAnswersItsResult) {
    SLComposeViewController::setAvailableServiceTypes({SLServiceTypeFacebook, SLServiceTypeTwitter});
    NSLogCapture log;
    // Started with begin, since the promise stays pending until the user closes the sheet and the
    // test has to act on the sheet in the meantime.
    int share = scripts->begin("ShareUtils", "shareToTarget",
                               {"facebook", {{"url", "https://maker.example/a b"}, {"message", "Look"}}});
    finishTransitions();
    auto sheet = presented<SLComposeViewController>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->serviceType(), "com.apple.social.facebook");
    ASSERT_EQ(sheet->urls().size(), 1u);
    // The space in the given URL arrives percent-encoded instead of making the URL invalid.
    EXPECT_EQ(sheet->urls()[0]->absoluteString(), "https://maker.example/a%20b");
    EXPECT_EQ(sheet->initialText(), "Look");
    EXPECT_FALSE(scripts->settled(share));
    sheet->simulateUserFinish(SLComposeViewControllerResult::Done);
    finishTransitions();
    auto shared = scripts->finish(share);
    EXPECT_TRUE(shared.resolved);
    // The sheet's result is passed on as a number: 1 for done and 0 for cancelled. Cancelling
    // therefore resolves the promise too, as the next share shows.
    EXPECT_EQ(shared.value, 1);
    EXPECT_TRUE(log.contains("Sharing screen completed with result: 1"));
    EXPECT_EQ(window->topPresentedViewController(), root);

    int nullMessage = scripts->begin("ShareUtils", "shareToTarget", {"twitter", {{"message", nullptr}}});
    finishTransitions();
    sheet = presented<SLComposeViewController>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->initialText(), "") << "a null message sets no text";
    EXPECT_TRUE(sheet->urls().empty());
    sheet->simulateUserFinish(SLComposeViewControllerResult::Cancelled);
    finishTransitions();
    EXPECT_EQ(scripts->finish(nullMessage).value, 0);

    // Signing in shows the same kind of sheet for the service and answers with its result in the
    // same way.
    int signIn = scripts->begin("ShareUtils", "signInToTarget", {"twitter"});
    finishTransitions();
    sheet = presented<SLComposeViewController>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->serviceType(), "com.apple.social.twitter");
    sheet->simulateUserFinish(SLComposeViewControllerResult::Done);
    finishTransitions();
    EXPECT_EQ(scripts->finish(signIn).value, 1);
}

TEST_F(ShellSheets, ATextMessageAnswersSentCancelledOrFailedAfterTheSheetHasGone) {
    struct Case {
        MessageComposeResult result;
        ScriptValue answer;
    };
    // The three flags stand for sent, cancelled and failed, in that order, and exactly one is
    // true. The last row casts 3, a value outside the named results, to show that an unknown
    // result counts as failed.
    const Case cases[] = {
        {MessageComposeResult::Sent, {true, false, false}},
        {MessageComposeResult::Cancelled, {false, true, false}},
        {MessageComposeResult::Failed, {false, false, true}},
        {static_cast<MessageComposeResult>(3), {false, false, true}},
    };
    // Counts the answers of all cases so far, because the script array keeps growing. In the
    // second case it is 1 until the sheet has gone and 2 afterwards.
    size_t heard = 0;
    for (const auto& c : cases) {
        sendSMS({{"body", "On my way"}, {"recipients", {"+100", "+200"}}});
        finishTransitions();
        auto sheet = presented<MFMessageComposeViewController>();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->body(), "On my way");
        EXPECT_EQ(sheet->recipients(), (std::vector<std::string>{"+100", "+200"}));
        sheet->simulateUserFinish(c.result);
        // The user has finished, but no clock time has passed, so the dismissal is still under way
        // and the count must not have changed.
        EXPECT_EQ(smsAnswers(0).size(), heard) << "not before the sheet has gone";
        finishTransitions();
        auto answers = smsAnswers(++heard);
        ASSERT_EQ(answers.size(), heard);
        EXPECT_EQ(answers.back(), c.answer) << static_cast<long>(c.result);
        EXPECT_EQ(window->topPresentedViewController(), root);
    }
}

TEST_F(ShellSheets, ADeviceThatSendsNoTextMessagesAnswersFailedAtOnce) {
    MFMessageComposeViewController::setCanSendText(false);
    sendSMS({{"body", "hi"}});
    // The outer array holds the calls of the callback and the inner one the three arguments of a
    // single call.
    EXPECT_EQ(smsAnswers(1), ScriptValue::array({ScriptValue::array({false, false, true})}));
    EXPECT_EQ(window->topPresentedViewController(), root) << "nothing shown";
    sendSMS({{"body", "again"}});
    EXPECT_EQ(smsAnswers(2).size(), 2u) << "each call answered once";
}

TEST_F(ShellSheets, ASecondSendAnswersTheFirstAsCancelledAndReplacesItsSheet) {
    sendSMS({{"body", "first"}});
    finishTransitions();
    auto first = presented<MFMessageComposeViewController>();
    ASSERT_TRUE(first);
    // The first sheet is still on screen here, with its callback unanswered.
    sendSMS({{"body", "second"}});
    // This answer comes without moving the clock, unlike the one after a user's finish, which
    // waits for the dismissal.
    EXPECT_EQ(smsAnswers(1), ScriptValue::array({ScriptValue::array({false, true, false})}));
    finishTransitions();
    auto second = presented<MFMessageComposeViewController>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body(), "second");
    // Being presented by the root itself shows that the second sheet is not stacked on the first.
    EXPECT_EQ(root->presentedViewController(), second) << "the first sheet went first";

    second->simulateUserFinish(MessageComposeResult::Sent);
    finishTransitions();
    // Two answers in all: replacing the first sheet did not answer its callback a second time.
    auto answers = smsAnswers(2);
    EXPECT_EQ(answers, ScriptValue::array({ScriptValue::array({false, true, false}),
                                           ScriptValue::array({true, false, false})}));
}

TEST_F(ShellSheets, ADocumentPreviewShowsAboveTheTopController) {
    // Presented without animation, this controller covers the root, so the preview has to come
    // from it and not from the root.
    auto above = std::make_shared<UIViewController>();
    root->presentViewController(above, false);
    scripts->evaluate("NativeModules.RNDocumentInteractionController.open('file:///tmp/report.pdf')");
    // The script call hands back nothing to wait on, so the test waits for the presentation
    // itself.
    NSRunLoop::mainRunLoop().runUntil([&] { return above->presentedViewController() != nullptr; });
    finishTransitions();
    auto preview = std::dynamic_pointer_cast<UIDocumentPreviewController>(above->presentedViewController());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->documentURL()->absoluteString(), "file:///tmp/report.pdf");
    preview->simulateDone();
    finishTransitions();
    EXPECT_EQ(above->presentedViewController(), nullptr);

    scripts->evaluate("NativeModules.RNDocumentInteractionController.open('')");
    NSRunLoop::mainRunLoop().runPending();
    finishTransitions();
    EXPECT_EQ(above->presentedViewController(), nullptr) << "no URL, no preview";
}

TEST_F(ShellSheets, TheInAppBrowserOpensThePercentEncodedPageWithItsOptions) {
    int shown =
        scripts->begin("SFSafariViewControllerManager", "showWithURL",
                       {"https://maker.example/help center",
                        {{"controlTintColor", "#FF0000"}, {"modalTransition", true}, {"testID", "help"}}});
    // Runs the queued call without moving the clock, so the browser's presentation has begun but
    // cannot have ended.
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_FALSE(scripts->settled(shown)) << "not before the browser is on screen";
    finishTransitions();
    auto settled = scripts->finish(shown);
    EXPECT_TRUE(settled.resolved);
    EXPECT_EQ(settled.value, nullptr);
    auto browser = presented<SFSafariViewController>();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->URL()->absoluteString(), "https://maker.example/help%20center");
    // Comes from the modalTransition option; without it the style stays Automatic, as the second
    // opening below shows.
    EXPECT_EQ(browser->modalPresentationStyle(), UIModalPresentationStyle::OverCurrentContext);
    EXPECT_EQ(browser->view()->accessibilityIdentifier(), "help");
    ASSERT_TRUE(browser->preferredControlTintColor());
    EXPECT_TRUE(browser->preferredControlTintColor()->isEqual(UIColor::redColor()));

    // Removes the first browser at once, so that the one found later can only be the second.
    browser->dismissViewControllerAnimated(false);
    auto plain = scripts->begin("SFSafariViewControllerManager", "showWithURL",
                                {"https://maker.example/", ScriptValue::object()});
    finishTransitions();
    EXPECT_TRUE(scripts->finish(plain).resolved);
    browser = presented<SFSafariViewController>();
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->modalPresentationStyle(), UIModalPresentationStyle::Automatic);
    EXPECT_FALSE(browser->preferredControlTintColor());

    auto invalid = scripts->call("SFSafariViewControllerManager", "showWithURL", {"", ScriptValue::object()});
    EXPECT_EQ(invalid.code, "INVALID_URL");
}

TEST_F(ShellSheets, TheInAppBrowserShowsOnlyWebPagesAndRejectsWithNoScreenToShowOn) {
    // The mixed-case "JavaScript:" entry makes sure that a scheme is not let through because of
    // its capitals.
    for (const char* url : {"javascript:alert(1)", "JavaScript:alert(1)", "file:///etc/passwd",
                            "data:text/html,<b>hi</b>", "zento://settings"}) {
        SCOPED_TRACE(url);
        auto refused =
            scripts->call("SFSafariViewControllerManager", "showWithURL", {url, ScriptValue::object()});
        EXPECT_FALSE(refused.resolved);
        EXPECT_EQ(refused.code, "INVALID_URL");
        EXPECT_NE(refused.message.find("only http and https"), std::string::npos) << refused.message;
        // Time is run on after the refusal, so that a browser presented late would still be
        // noticed.
        finishTransitions();
        EXPECT_FALSE(presented<SFSafariViewController>());
    }
    // Capitals in the scheme do not matter for accepted pages either: "HTTP" counts as http.
    int web = scripts->begin("SFSafariViewControllerManager", "showWithURL",
                             {"HTTP://maker.example/", ScriptValue::object()});
    finishTransitions();
    EXPECT_TRUE(scripts->finish(web).resolved);
    ASSERT_TRUE(presented<SFSafariViewController>());
    presented<SFSafariViewController>()->dismissViewControllerAnimated(false);

    // With the window and the application's state gone there is no controller to present on,
    // although the fixture still holds the root. The URL is a valid one, so the rejection can only
    // come from the missing screen.
    window.reset();
    UIApplication::resetSharedApplication();
    auto nowhere = scripts->call("SFSafariViewControllerManager", "showWithURL",
                                 {"https://maker.example/", ScriptValue::object()});
    EXPECT_FALSE(nowhere.resolved);
    EXPECT_EQ(nowhere.code, "NO_VIEW_CONTROLLER");
}
