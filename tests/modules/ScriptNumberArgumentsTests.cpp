/*
 * Calls native module methods through a script host with numbers that fit no integer or have a
 * fraction, and checks how they are answered. The fixture registers the modules and then makes the
 * host. The first test runs a table of methods against a list of numbers, writing the number into
 * a JSON pattern for the arguments. The second shows the other side of the rule: a number in range
 * with a fraction is cut, not refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "modules/contacts/RCTZentoPagedContactsModule.h"
#include "modules/keyboardinput/RCTCustomInputControllerTemp.h"
#include "modules/keyboardtrackingview/KeyboardTrackingViewTempManager.h"
#include "modules/safearea/SafeAreaManager.h"
#include "modules/signature/RSSignatureViewManager.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// Every module method whose number becomes a tag, a count or an offset, called as a script
// would with numbers no integer holds. Each call is refused with a message that names the
// number; none reaches a conversion (the sanitized build would stop at one).
class ScriptNumberArgumentsTest : public testing::Test {
protected:
    // The host is made last, after the modules are registered, which is why it is a pointer filled
    // in here and not a plain member.
    void SetUp() override {
        KeyboardTrackingViewTempManager::registerModule();
        RSSignatureViewManager::registerModule();
        RCTCustomInputControllerTemp::registerModule();
        RCTZentoPagedContactsModule::registerModule();
        SafeAreaManager::registerModule();
        scripts = std::make_unique<ModuleHost>();
    }

    // The arguments with N replaced by the number.
    static ScriptValue argumentsWith(const std::string& pattern, const std::string& number) {
        // Only the first N is replaced. A pattern without an N would make replace throw
        // std::out_of_range, since find then gives npos.
        std::string text = pattern;
        text.replace(text.find('N'), 1, number);
        return ScriptValue::parse(text);
    }

    PlatformSandbox sandbox;
    std::unique_ptr<ModuleHost> scripts;
};

TEST_F(ScriptNumberArgumentsTest, NumbersNoIntegerHoldsAreRefusedByEveryMethod) {
    struct Method {
        const char* module;
        const char* method;
        const char* arguments;
        bool unsignedOnly;  // also refuses negative numbers
    } methods[] = {
        {"KeyboardTrackingViewTempManager", "getNativeProps", "[N]", false},
        {"KeyboardTrackingViewTempManager", "scrollToStart", "[N]", false},
        {"RSSignatureViewManager", "saveImage", "[N]", false},
        {"RSSignatureViewManager", "resetImage", "[N]", false},
        {"CustomInputControllerTemp", "presentCustomInputComponent", "[N, {\"component\": \"K\"}]", false},
        {"CustomInputControllerTemp", "resetInput", "[N]", false},
        {"CustomInputControllerTemp", "expandFullScreenForInput", "[N]", false},
        {"CustomInputControllerTemp", "resetSizeForInput", "[N]", false},
        {"CustomInputControllerTemp", "removeListeners", "[N]", false},
        {"SafeAreaManager", "removeListeners", "[N]", false},
        {"ReactNativeZentoPagedContacts", "getContactsWithRange", "[\"list\", N, 1, []]", true},
        {"ReactNativeZentoPagedContacts", "getContactsWithRange", "[\"list\", 0, N, []]", true},
    };
    for (const auto& m : methods) {
        // 18446744073709551616 is 2^64, one more than the largest unsigned 64-bit integer, and
        // -9.3e18 lies just below -2^63, about -9.22e18. These two miss the range narrowly, the
        // others by far.
        std::vector<std::string> numbers = {"1e300", "-1e300", "18446744073709551616", "-9.3e18"};
        // -1 fits a signed integer, so it is tried only where the method takes an offset or a
        // batch size.
        if (m.unsignedOnly)
            numbers.push_back("-1");
        for (const auto& number : numbers) {
            auto answer = scripts->call(m.module, m.method, argumentsWith(m.arguments, number));
            EXPECT_FALSE(answer.resolved) << m.module << "." << m.method << " " << number;
            // A refusal alone proves little, because a tag without a view is refused too, as the
            // next test shows for 12. The message tells the two apart.
            EXPECT_NE(answer.message.find("must be a number"), std::string::npos)
                << m.module << "." << m.method << " " << number << ": " << answer.message;
            EXPECT_NE(answer.message.find(m.method), std::string::npos) << answer.message;
        }
    }
}

TEST_F(ScriptNumberArgumentsTest, FractionsAreCutAsTheScriptsExpect) {
    // A tag of 12.7 names view 12; an offset of 0.9 is the first contact.
    auto props =
        scripts->call("KeyboardTrackingViewTempManager", "getNativeProps", ScriptValue::array({12.7}));
    // The call still fails, since no view has the tag 12, but its message shows the tag that came
    // out of 12.7.
    EXPECT_FALSE(props.resolved);
    EXPECT_NE(props.message.find("tag #12"), std::string::npos) << props.message;
    auto page = scripts->call("ReactNativeZentoPagedContacts", "getContactsWithRange",
                              ScriptValue::parse(R"(["list", 0.9, 0.9, []])"));
    EXPECT_TRUE(page.resolved) << page.message;
    EXPECT_EQ(page.value, ScriptValue::array()) << "a batch of 0.9 is a batch of 0";
}

}  // namespace
