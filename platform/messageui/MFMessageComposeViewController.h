#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIViewController.h"

class MFMessageComposeViewController;

enum class MessageComposeResult : long { Cancelled = 0, Sent = 1, Failed = 2 };

class MFMessageComposeViewControllerDelegate {
public:
    virtual ~MFMessageComposeViewControllerDelegate() = default;
    // The user finished the sheet; the sheet stays on screen until its presenter dismisses it.
    virtual void messageComposeViewControllerDidFinishWithResult(
        const std::shared_ptr<MFMessageComposeViewController>& controller, MessageComposeResult result) = 0;
};

// The system's sheet for writing a text message. Whether the device sends text messages
// is the system's side (setCanSendText; YES by default). The user finishes the sheet with
// simulateUserFinish, which tells the delegate.
class MFMessageComposeViewController : public UIViewController {
public:
    static std::shared_ptr<MFMessageComposeViewController> create();
    static bool canSendText();
    static void setCanSendText(bool canSend);

    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }

    std::shared_ptr<MFMessageComposeViewControllerDelegate> messageComposeDelegate() const {
        return delegate_.lock();
    }
    // Held weakly.
    void setMessageComposeDelegate(std::weak_ptr<MFMessageComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The user sends (the system reports sent or failed) or cancels. Nothing happens unless
    // the sheet is presented.
    void simulateUserFinish(MessageComposeResult result);

protected:
    friend struct CreateAccess;
    MFMessageComposeViewController() = default;

private:
    std::string body_;
    std::vector<std::string> recipients_;
    std::weak_ptr<MFMessageComposeViewControllerDelegate> delegate_;
};

using MFMessageComposeViewControllerPtr = std::shared_ptr<MFMessageComposeViewController>;
