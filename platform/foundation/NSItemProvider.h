#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

// Hands over data that another part of the system offers (a picked photo, a dragged
// file) in the representations it registered: files of uniform types, and objects of
// classes (by class name). Loads answer on a global queue.
class NSItemProvider : public NSObject {
public:
    static std::shared_ptr<NSItemProvider> create();

    // Offers the file at `path` as data of `typeIdentifier`.
    void registerFileRepresentation(const std::string& typeIdentifier, const std::string& path);
    using ObjectLoader = std::function<std::shared_ptr<NSObject>(NSErrorPtr* error)>;
    // Offers objects of the class that the loader makes (nil and an error when it cannot).
    void registerObjectOfClass(const std::string& className, ObjectLoader loader);

    // The file types, in the order registered.
    std::vector<std::string> registeredTypeIdentifiers() const;
    bool hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const;
    bool canLoadObjectOfClass(const std::string& className) const;

    using ObjectHandler =
        std::function<void(const std::shared_ptr<NSObject>& object, const NSErrorPtr& error)>;
    void loadObjectOfClass(const std::string& className, ObjectHandler completionHandler);
    // A copy of the first registered file that conforms to the type, in a temporary folder
    // of its own; the copy is removed when the handler returns, so the handler takes what
    // it needs of it before then.
    using FileHandler = std::function<void(const std::string& path, const NSErrorPtr& error)>;
    void loadFileRepresentationForTypeIdentifier(const std::string& typeIdentifier,
                                                 FileHandler completionHandler);

private:
    friend struct CreateAccess;
    NSItemProvider() = default;

    struct FileRepresentation {
        std::string typeIdentifier;
        std::string path;
    };
    struct ObjectRepresentation {
        std::string className;
        ObjectLoader loader;
    };
    mutable std::mutex mutex_;
    std::vector<FileRepresentation> files_;
    std::vector<ObjectRepresentation> objects_;
};

using NSItemProviderPtr = std::shared_ptr<NSItemProvider>;
