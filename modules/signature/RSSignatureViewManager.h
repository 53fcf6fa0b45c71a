#pragma once

#include <memory>
#include <string>

#include "platform/runtime/RCTViewManager.h"

class RSSignatureView;

// Makes the signature pads of the scripts' "RSSignatureView" nodes and runs their
// commands, as the module "RSSignatureViewManager" (main queue):
//   saveImage(tag)   saves the pad with that tag (RSSignatureView::saveImage)
//   resetImage(tag)  erases it
// A tag that names no mounted pad is logged and does nothing. Events, to the node's
// callbacks: "onSaveEvent" {pathName, encoded} after a save, "onDragEvent" {dragged: true}
// as each stroke begins (both with "target", the pad's tag).
class RSSignatureViewManager : public RCTViewManager {
public:
    static constexpr const char* kName = "RSSignatureViewManager";
    static void registerModule();

    std::shared_ptr<UIView> view() override;
    void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) override;
    void exportMethods(RCTMethodExporter& exporter) override;

    void saveImage(long tag);
    void resetImage(long tag);

    void publishSaveImageEvent(const std::shared_ptr<RSSignatureView>& view, const std::string& path,
                               const std::string& encoded);
    void publishDraggedEvent(const std::shared_ptr<RSSignatureView>& view);

private:
    std::shared_ptr<RSSignatureView> padForTag(long tag, const char* command) const;
};
