/*
 * Checks how a failed command becomes a promise rejection: one call of the reject block carrying
 * the code as text, the message, and an error object that repeats both. It also pins the numeric
 * value of the listed codes.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXErrorHandler.h"

TEST(ErrorHandler, RejectsWithTheCodeAsDecimalStringTheMessageAndTheError) {
    int calls = 0;
    std::string code, message;
    NSErrorPtr error;
    RCTPromiseRejectBlock reject = [&](const std::string& c, const std::string& m, const NSErrorPtr& e) {
        ++calls;
        code = c;
        message = m;
        error = e;
    };
    CVXErrorHandler::reject(reject, CVXErrorCodePopFailed, "popping component failed");

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, "1012");
    EXPECT_EQ(message, "popping component failed");
    // Stops the test on a null error, since the lines below dereference it.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "com.corvexkit");
    EXPECT_EQ(error->code(), 1012);
    EXPECT_EQ(error->userInfo()[NSLocalizedFailureReasonErrorKey], "popping component failed");
    EXPECT_EQ(error->localizedFailureReason(), "popping component failed");
}

TEST(ErrorHandler, ANullRejectBlockIsFine) {
    EXPECT_NO_THROW(CVXErrorHandler::reject(nullptr, CVXErrorCodeModalNotFound, "no modal"));
}

TEST(ErrorHandler, CodesOfTheLibrary) {
    // The numbers are part of what callers see: reject passes them on as text, so
    // CVXErrorCodePopFailed arrives as "1012".
    EXPECT_EQ(CVXErrorCodeOverlayNotFound, 1010);
    EXPECT_EQ(CVXErrorCodeComponentNotInStack, 1011);
    EXPECT_EQ(CVXErrorCodePopFailed, 1012);
    EXPECT_EQ(CVXErrorCodeModalNotFound, 1013);
    EXPECT_EQ(CVXErrorCodeComponentNotFound, 1014);
    EXPECT_EQ(CVXErrorCodeLayoutFailed, 1015);
    EXPECT_EQ(CVXErrorCodeCommandDropped, 1016);
}
