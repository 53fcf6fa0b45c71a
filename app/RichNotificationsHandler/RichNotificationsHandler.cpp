/*
 * Turns the user's answer to a notification into a POST and, when that fails, into a local
 * notification that can be answered again. The delegate method checks the response, builds the
 * request, hands it to the sender and decides in the sender's callback between finishing and
 * scheduling the retry. The retry's user info holds the failed body, and getQuickActionData
 * prefers that stored body, so a second answer goes through the same path. The completion handler
 * is passed along or called on each of these paths.
 */
#include "app/RichNotificationsHandler/RichNotificationsHandler.h"

#include <cctype>

#include "app/InfoPlistReader.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSURL.h"
#include "platform/usernotifications/UNUserNotificationCenter.h"

namespace {

constexpr const char* kQuickActionURLKey = "ping.quickActionUrl";
constexpr const char* kQuickActionTokenKey = "ping.quickActionToken";
constexpr const char* kRichNotificationDataKey = "richNotificationData";

// Returns a reference, so the fallback for a response without a request is a static null value
// that outlives the call. Callers test is_object() before they look anything up.
const ScriptValue& userInfoOf(const UNNotificationResponsePtr& response) {
    static const ScriptValue none;
    if (!response || !response->notification || !response->notification->request)
        return none;
    return response->notification->request->content.userInfo;
}

std::optional<std::string> userInfoText(const UNNotificationResponsePtr& response, const char* key) {
    const auto& info = userInfoOf(response);
    if (!info.is_object())
        return std::nullopt;
    auto found = info.find(key);
    if (found == info.end() || !found->is_string())
        return std::nullopt;
    return found->get<std::string>();
}

using NSStringExtensionMethods::lowercaseString;

}  // namespace

RichNotificationsHandler::RichNotificationsHandler(QuickActionSender sender)
    : sender_(sender ? std::move(sender) : defaultQuickActionSender()) {}

bool RichNotificationsHandler::respondsTo(UNUserNotificationCenterDelegateMethod method) const {
    return method == UNUserNotificationCenterDelegateMethod::didReceiveNotificationResponse;
}

// The short-circuit on a null response matters: the action identifier is read straight after it.
// Both keys must hold text, which also proves that the notification and its request exist, and the
// later steps rely on that.
bool RichNotificationsHandler::isValidResponse(const UNNotificationResponsePtr& response) {
    return response && response->actionIdentifier != UNNotificationDefaultActionIdentifier &&
           userInfoText(response, kQuickActionURLKey) && userInfoText(response, kQuickActionTokenKey);
}

bool RichNotificationsHandler::isAllowedQuickActionURL(const std::string& text) {
    auto domain = InfoPlistReader::sharedInstance().getZentoDomain();
    auto url = NSURL::URLWithString(text);
    // A missing or empty domain refuses every URL; without this test an empty suffix would match
    // any host ending in a dot.
    if (!domain || domain->empty() || !url || lowercaseString(url->scheme().value_or("")) != "https")
        return false;
    auto host = url->host();
    // User info before the host is refused, so text such as "name@" can't dress up the URL.
    if (!host || url->parts().user)
        return false;
    // Judged as the connection will take it: a name of letters, digits, hyphens and dots
    // only. Escapes or other characters could be read as another host by the loader (or
    // refused by it after the check passed).
    std::string h = lowercaseString(*host), d = lowercaseString(*domain);
    for (char c : h) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            return false;
    }
    // The dot before the suffix keeps lookalike names out. With d = "example.com" (11 characters),
    // "a.example.com" (13) passes because h[1] is '.', while "badexample.com" (14) fails because
    // h[2] is 'd'. The size test comes first so that neither subtraction can wrap around.
    return h == d || (h.size() > d.size() && h.compare(h.size() - d.size(), d.size(), d) == 0 &&
                      h[h.size() - d.size() - 1] == '.');
}

ScriptValue RichNotificationsHandler::getQuickActionData(const UNNotificationResponsePtr& response) {
    const auto& info = userInfoOf(response);
    // On a retry notification the stored body wins over the new response: the action and text
    // first chosen are posted again, not the identifier of the retry's own action.
    if (info.is_object() && info.contains(kRichNotificationDataKey) &&
        info[kRichNotificationDataKey].is_object())
        return info[kRichNotificationDataKey];
    ScriptValue data = {{"actionIdentifier", response->actionIdentifier},
                        {"actionToken", userInfoText(response, kQuickActionTokenKey).value_or("")}};
    // "params" is left out altogether when the action took no typed text; an empty typed text
    // still gives an array of one empty string.
    if (response->userText)
        data["params"] = ScriptValue::array({*response->userText});
    return data;
}

std::optional<QuickActionRequest> RichNotificationsHandler::getQuickActionRequest(
    const UNNotificationResponsePtr& response) {
    auto url = userInfoText(response, kQuickActionURLKey);
    if (!url || !isAllowedQuickActionURL(*url))
        return std::nullopt;
    QuickActionRequest request;
    request.url = *url;
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.body = getQuickActionData(response).dump(2);
    return request;
}

void RichNotificationsHandler::userNotificationCenterDidReceiveNotificationResponse(
    const std::shared_ptr<UNUserNotificationCenter>& center, const UNNotificationResponsePtr& response,
    std::function<void()> completionHandler) {
    // Nothing to post, but the completion still has to run.
    if (!isValidResponse(response))
        return completionHandler();
    auto request = getQuickActionRequest(response);
    if (!request) {
        NSLog(
            "RichNotificationsHandler: not posting the quick action to %s: only https URLs on the maker's "
            "domain",
            userInfoText(response, kQuickActionURLKey).value_or("").c_str());
        return completionHandler();
    }
    // The callback may run after the handler is gone. A weak reference doesn't prolong its life;
    // without a handler the failure simply completes, with no retry.
    std::weak_ptr<RichNotificationsHandler> weak = weakSelf<RichNotificationsHandler>();
    // Built from the same response as the request's body, so the retry stores what was posted.
    auto data = getQuickActionData(response);
    sender_(*request, [weak, response, data, completionHandler = std::move(completionHandler)](
                          long status, NSErrorPtr error) mutable {
        // Any 2xx is the server's yes: a 201 that came back as a retry would post twice.
        if (!error && status >= 200 && status < 300)
            return completionHandler();
        auto handler = weak.lock();
        if (!handler)
            return completionHandler();
        NSLog(
            "RichNotificationsHandler: the quick action failed (status %ld%s%s); a retry notification "
            "follows",
            status, error ? ", " : "", error ? error->localizedDescription().c_str() : "");
        handler->createRetryLocalNotification(response, data, std::move(completionHandler));
    });
}

void RichNotificationsHandler::createRetryLocalNotification(const UNNotificationResponsePtr& response,
                                                            const ScriptValue& data,
                                                            std::function<void()> completionHandler) {
    // A copy of the original content, so the URL and token stay in the user info and the retry's
    // response passes isValidResponse and the URL check again. The pointers need no test here
    // because only a validated response gets this far.
    UNMutableNotificationContent content = response->notification->request->content;
    content.categoryIdentifier = kRetryCategory;
    content.title = "Message failed to send";
    content.subtitle = "Long press to retry";
    content.body = "";
    ScriptValue userInfo = content.userInfo.is_object() ? content.userInfo : ScriptValue::object();
    userInfo[kRichNotificationDataKey] = data;
    content.userInfo = userInfo;
    // Each retry uses the one fixed identifier, whichever notification failed.
    auto request = UNNotificationRequest::requestWithIdentifier(
        kRetryIdentifier, content, UNTimeIntervalNotificationTrigger::triggerWithTimeInterval(1.0, false));
    // The completion waits for the center's answer and runs whether or not the request was added.
    UNUserNotificationCenter::currentNotificationCenter()->addNotificationRequest(
        request, [completionHandler = std::move(completionHandler)](NSErrorPtr) { completionHandler(); });
}
