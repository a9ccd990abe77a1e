#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scene.h"
#include "Schema.h"

namespace platform {

class ComponentRegistry;

// One problem found in a scene file, with the place it was found.
struct SceneIssue {
    std::string file;
    std::string objectPath;  // empty for problems of the file as a whole
    std::string field;       // "Type.field", "Type" or a key of the object; may be empty
    std::string message;
    std::string text() const;
};

struct SceneLoadResult {
    std::unique_ptr<Scene> scene;  // null unless the file loaded without a single issue
    std::vector<SceneIssue> issues;
    std::vector<std::string> survivors;  // root paths marked to survive scene loads
    bool ok() const { return scene && issues.empty(); }
    std::string report() const;  // every issue, a line each
};

// Scene files: JSON, one per scene.
//
//   { "name": "Demo",
//     "objects": [ { "id": "gm", "name": "Manager", "components": [ { "type": "X", "fields": {} }
//     ],
//                    "children": [] } ],
//     "templates": { "Coin": { "name": "Coin", "components": [] } } }
//
// Objects may also carry "tag", "active", "position", "rotation" (degrees), "scale" and
// "survivesLoad". An entry {"generate": "Name", ...} in a list of objects is replaced by the
// objects that generator makes (see ComponentRegistry::addGenerator). References are "#id" or a
// path from the scene root, resolved once every object exists. A file with any issue gives no
// scene.
class SceneFile {
public:
    static constexpr int kMaxObjectDepth = 64;
    static constexpr int kMaxJsonDepth = 256;

    // `dataRoot` is the folder that holds scenes/ and whatever object generators read;
    // `generatorInputs` (by generator name) is merged into that generator's requests.
    static SceneLoadResult parse(std::string_view fileName, std::string_view text,
                                 const std::filesystem::path& dataRoot = {},
                                 const Json& generatorInputs = Json::object());
    static SceneLoadResult load(const std::filesystem::path& path);

    // The live tree as JSON (the automation script's dump and --dump-scene).
    static Json dump(const SceneObject& object);
    static Json dumpComponent(const Component& component);
};

}  // namespace platform
