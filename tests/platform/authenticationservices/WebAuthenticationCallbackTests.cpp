/*
 * Checks which URLs the two kinds of callback accept: the custom scheme kind looks at the scheme
 * alone, the HTTPS kind at scheme, host and path together.
 */
#include <gtest/gtest.h>

#include "platform/authenticationservices/ASWebAuthenticationSession.h"

TEST(WebAuthenticationCallback, CustomSchemesMatchAnyURLOfTheSchemeAndHTTPSCallbacksOneHostAndPath) {
    auto scheme = ASWebAuthenticationSessionCallback::callbackWithCustomScheme("zentoapp");
    auto https =
        ASWebAuthenticationSessionCallback::callbackWithHTTPSHost("app.zento.test", "/auth/callback");
    struct Case {
        const char* url;
        bool matchesScheme, matchesHTTPS;
    };
    // Scheme and host are compared without regard to case, the path exactly, so /Auth/Callback and
    // /auth/callback2 both fail. Query and fragment play no part.
    for (const auto& c : std::vector<Case>{
             {"zentoapp://auth/callback?code=1", true, false},
             {"ZentoApp:done", true, false},
             {"zentoapps://auth/callback", false, false},
             {"https://app.zento.test/auth/callback?code=1#x", false, true},
             {"HTTPS://APP.Zento.TEST/auth/callback", false, true},
             {"https://app.zento.test/Auth/Callback", false, false},
             {"https://app.zento.test/auth/callback2", false, false},
             {"http://app.zento.test/auth/callback", false, false},
             {"https://idp.zento.test/auth/callback", false, false},
         }) {
        auto url = NSURL::URLWithString(c.url);
        // Stops the test if a URL does not parse, since it is dereferenced below.
        ASSERT_TRUE(url) << c.url;
        EXPECT_EQ(scheme.matchesURL(*url), c.matchesScheme) << c.url;
        EXPECT_EQ(https.matchesURL(*url), c.matchesHTTPS) << c.url;
    }
}
