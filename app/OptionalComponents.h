#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSRuntimeObject.h"

// Components that a build may or may not carry, probed by class name at run time
// (NSClassFromString): a build that links one registers its class under the name below.
// When the class is absent, or does not answer a selector, the step that would use it is
// skipped. Arguments are passed as: the application as std::shared_ptr<UIApplication>,
// launch and open-URL options and annotations as ScriptValue, URLs as std::string, a
// source application as std::optional<std::string>, an activity as NSUserActivity, YES/NO
// as bool; class operations that answer an instance answer an NSRuntimeObjectPtr.
namespace OptionalComponents {

// The attribution component: its module class ("delayInitToCheckForSearchAds",
// "initSessionWithLaunchOptions:isReferrable:", "continueUserActivity:", and
// "sharedInstance" for its module object, which may answer "application:openURL:options:"),
// and its SDK class ("getInstance", whose instance may answer "ignoreAppleSearchAdsTestData").
inline constexpr const char* kAttributionModule = "AttributionModule";
inline constexpr const char* kAttributionSDK = "AttributionSDK";
// The social-login kit: its application delegate ("sharedInstance", whose object may answer
// "application:didFinishLaunchingWithOptions:" and
// "application:openURL:sourceApplication:annotation:") and its module class
// ("application:openURL:options:").
inline constexpr const char* kSocialLoginAppDelegate = "SocialLoginAppDelegate";
inline constexpr const char* kSocialLoginModule = "SocialLoginModule";
// The interface-style module ("loadAndApplyStyleOverride").
// The orientation-lock module the scripts lock the orientation with
// ("supportedInterfaceOrientations", a UIInterfaceOrientationMask).
inline constexpr const char* kOrientationLock = "OrientationLock";

// The receiver's answer when it exists and answers the selector; none otherwise.
std::optional<std::any> sendIfAnswered(const NSRuntimeObjectPtr& receiver, const std::string& selector,
                                       const std::vector<std::any>& arguments = {});
// The same, for a class looked up by name.
std::optional<std::any> sendToClassIfAnswered(const std::string& className, const std::string& selector,
                                              const std::vector<std::any>& arguments = {});
// An answer that is YES.
bool isYes(const std::optional<std::any>& answer);
// An answer that is an object (an instance or a shared object); nil otherwise.
NSRuntimeObjectPtr objectOf(const std::optional<std::any>& answer);

}  // namespace OptionalComponents
