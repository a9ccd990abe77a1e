/*
 * Turns the JSON text of a scene file into a Scene, and writes live objects back out as JSON.
 * Parsing goes in three steps: the text becomes a JSON document under a nesting limit, Reader
 * builds objects and components from it, and references are resolved once everything exists.
 * Problems are collected as issues with file, object path and field, so one load can report many
 * of them. A scene is handed out only when there are no issues.
 */
#include "SceneFile.h"

#include "StopRequest.h"

#include <fstream>
#include <sstream>

#include <glm/gtc/quaternion.hpp>

#include "ComponentRegistry.h"
#include "StopRequest.h"

namespace platform {

// Leaves out empty parts: file "a.json", path "Menu/Title" and field "tag" give "a.json:
// Menu/Title: tag: " and the message, while a problem of the whole file gives just "a.json: " and
// the message.
std::string SceneIssue::text() const {
    std::string t = file;
    if (!objectPath.empty()) t += ": " + objectPath;
    if (!field.empty()) t += ": " + field;
    return t + ": " + message;
}

std::string SceneLoadResult::report() const {
    std::string r;
    for (const auto& i : issues) r += i.text() + "\n";
    return r;
}

namespace {

// A reference read from a field, kept with the place it was read at, so that a failure found later
// is still reported there.
struct PendingReference {
    std::string objectPath;
    std::string field;
    std::string text;
    std::function<std::string(SceneObject*)> assign;
};

// Builds one scene from one document. path_ and field_ hold the current position and go into every
// issue, so they must be set before anything that can fail. The result and the generator inputs
// are held by reference and must outlive the reader.
class Reader final : public FieldContext {
public:
    Reader(std::string file, SceneLoadResult& result, std::filesystem::path dataRoot,
           const Json& generatorInputs)
        : file_(std::move(file)),
          result_(result),
          dataRoot_(std::move(dataRoot)),
          generatorInputs_(generatorInputs) {}

    void fail(std::string message) override {
        result_.issues.push_back({file_, path_, field_, std::move(message)});
    }
    void deferReference(std::string text,
                        std::function<std::string(SceneObject*)> assign) override {
        // A reference may name an object that comes later in the file, so it waits for resolve.
        pending_.push_back({path_, field_, std::move(text), std::move(assign)});
    }
    const TypeInfo* findType(std::string_view name) const override {
        return ComponentRegistry::instance().find(name);
    }

    void readFile(const Json& doc, Scene& scene) {
        if (!doc.is_object()) {
            fail("a scene file holds one JSON object");
            return;
        }
        // An unknown key is reported, but reading goes on, so that further problems show up in the
        // same load.
        for (const auto& [key, value] : doc.items())
            if (key != "name" && key != "objects" && key != "templates")
                fail("unknown key \"" + key + "\" (expected name, objects, templates)");
        if (auto n = doc.find("name"); n != doc.end() && !n->is_string())
            fail("\"name\" must be a string");
        if (auto objects = doc.find("objects"); objects != doc.end()) {
            if (!objects->is_array()) {
                fail("\"objects\" must be a list");
            } else {
                forEachEntry(*objects, "", [&](const Json& o) {
                    if (auto obj = readObject(o, "", 1, scene, true)) scene.addRoot(std::move(obj));
                });
            }
        }
        if (auto templates = doc.find("templates"); templates != doc.end()) {
            if (!templates->is_object()) {
                fail("\"templates\" must be an object of named objects");
            } else {
                for (const auto& [name, o] : templates->items())
                    if (auto obj = readObject(o, "templates", 1, scene, false))
                        scene.addTemplate(name, std::move(obj));
            }
        }
        // Comes last, when all roots, templates and ids are in the scene.
        resolve(scene);
    }

private:
    // Entries of a list of objects, with generator requests replaced by what they make.
    template <class F>
    void forEachEntry(const Json& list, const std::string& parentPath, F&& each) {
        for (const auto& entry : list) {
            // Checked for each entry, so a long load ends soon after the request. The issue it
            // adds also keeps the half-built scene from being returned.
            if (stopRequested()) {
                fail("the load was stopped: the program is ending");
                return;
            }
            auto gen = entry.is_object() ? entry.find("generate") : entry.end();
            // An ordinary entry, or one that is no object at all; the latter is passed on so that
            // readObject reports it.
            if (!entry.is_object() || gen == entry.end()) {
                each(entry);
                continue;
            }
            // Set again for each request, because reading the previous entry left the position
            // somewhere inside that entry's tree.
            path_ = parentPath;
            field_ = "generate";
            const ObjectGenerator* g =
                gen->is_string() ? ComponentRegistry::instance().generator(gen->get<std::string>())
                                 : nullptr;
            if (!g) {
                fail("no object generator named " + codec::describe(*gen));
                continue;
            }
            std::string error;
            Json made;
            if (auto in = generatorInputs_.find(gen->get<std::string>());
                in != generatorInputs_.end() && in->is_object()) {
                // Inputs override the entry's own keys, in a copy because the document is const.
                // An entry with "size": 1 and inputs with "size": 2 reach the generator as "size":
                // 2.
                Json request = entry;
                request.update(*in);
                made = (*g)(request, dataRoot_, error);
            } else {
                made = (*g)(entry, dataRoot_, error);
            }
            // A generator fails either by setting error or by returning something other than a
            // list; in both cases nothing it made is used.
            if (!error.empty() || !made.is_array()) {
                fail(error.empty() ? "the generator made no list of objects" : error);
                continue;
            }
            // Each description goes once its object is built: a level's zones carry every vertex
            // of their roads, and would otherwise stand beside the whole built scene.
            for (Json& o : made) {
                // Made entries go straight to the reader, so a "generate" at their top level is
                // not expanded, though one among their children is.
                each(o);
                o = Json();
            }
        }
    }

    // Returns null only when no usable object can be made: wrong JSON type, missing name, '/' in
    // the name or too much nesting. Other problems are reported and the object is still built, so
    // that its components and children are checked too. Roots and templates start at depth 1.
    std::unique_ptr<SceneObject> readObject(const Json& j, const std::string& parentPath, int depth,
                                            Scene& scene, bool isRoot) {
        path_ = parentPath;
        field_.clear();
        if (!j.is_object()) {
            fail("expected an object, got " + codec::describe(j));
            return nullptr;
        }
        auto nameIt = j.find("name");
        if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty()) {
            fail("an object needs a \"name\"");
            return nullptr;
        }
        const std::string name = nameIt->get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        path_ = path;
        // '/' separates the segments of a path, so an object with it in its name could not be
        // found by path.
        if (name.find('/') != std::string::npos) {
            fail("an object name may not contain '/'");
            return nullptr;
        }
        if (depth > SceneFile::kMaxObjectDepth) {
            fail("objects nest deeper than " + std::to_string(SceneFile::kMaxObjectDepth) +
                 " levels");
            return nullptr;
        }
        auto object = std::make_unique<SceneObject>(name);
        for (const auto& [key, value] : j.items()) {
            field_ = key;
            if (key == "name" || key == "components" || key == "children") continue;
            if (key == "id") {
                if (!value.is_string() || value.get<std::string>().empty()) {
                    // Ids are unique across the whole file, templates included. On a duplicate the
                    // first object keeps the id, and the message names its path.
                    fail("an id is a non-empty string");
                } else if (auto seen = ids_.find(value.get<std::string>()); seen != ids_.end()) {
                    fail("duplicate id \"" + value.get<std::string>() + "\" (also on " +
                         seen->second + ")");
                } else {
                    ids_[value.get<std::string>()] = path;
                    scene.setId(value.get<std::string>(), *object);
                }
            } else if (key == "tag") {
                if (value.is_string())
                    object->setTag(value.get<std::string>());
                else
                    fail("expected a string, got " + codec::describe(value));
            } else if (key == "active") {
                if (value.is_boolean())
                    object->setActive(value.get<bool>());
                else
                    fail("expected true or false, got " + codec::describe(value));
            } else if (key == "position") {
                codec::readVec<3>(value, object->transform().localPosition, *this);
            } else if (key == "rotation") {
                glm::vec3 euler{0.0f};
                // The angles are applied only if the whole vector was read; a bad value leaves the
                // rotation as it was.
                if (codec::readVec<3>(value, euler, *this))
                    object->transform().setLocalEulerAngles(euler);
            } else if (key == "scale") {
                codec::readVec<3>(value, object->transform().localScale, *this);
            } else if (key == "survivesLoad") {
                if (!value.is_boolean())
                    fail("expected true or false, got " + codec::describe(value));
                else if (!isRoot && value.get<bool>())
                    fail("only root objects survive scene loads");
                else if (value.get<bool>())
                    result_.survivors.push_back(path);
            } else {
                fail(
                    "unknown key (expected id, name, tag, active, position, rotation, scale, "
                    "survivesLoad, components, children)");
            }
        }
        field_.clear();
        if (auto comps = j.find("components"); comps != j.end()) {
            if (!comps->is_array()) {
                field_ = "components";
                fail("\"components\" must be a list");
            } else {
                for (const auto& c : *comps) readComponent(c, *object, path);
            }
        }
        if (auto children = j.find("children"); children != j.end()) {
            if (!children->is_array()) {
                path_ = path;
                field_ = "children";
                fail("\"children\" must be a list");
            } else {
                // Children may use generators just as roots do. A child that could not be built is
                // left out, and its issue is already recorded.
                forEachEntry(*children, path, [&](const Json& c) {
                    if (auto child = readObject(c, path, depth + 1, scene, false))
                        object->addChild(std::move(child));
                });
            }
        }
        return object;
    }

    void readComponent(const Json& j, SceneObject& object, const std::string& path) {
        path_ = path;
        field_ = "components";
        if (!j.is_object()) {
            fail("expected a component { \"type\": ..., \"fields\": {...} }, got " +
                 codec::describe(j));
            return;
        }
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) {
            fail("a component needs a \"type\"");
            return;
        }
        const std::string typeName = typeIt->get<std::string>();
        field_ = typeName;
        // Without a known type the component's fields cannot be checked, so it is skipped as a
        // whole.
        const TypeInfo* type = findType(typeName);
        if (!type) {
            fail("unknown component type \"" + typeName + "\"");
            return;
        }
        auto component = ComponentRegistry::instance().create(*type);
        for (const auto& [key, value] : j.items()) {
            if (key == "type" || key == "fields") continue;
            if (key == "enabled") {
                if (value.is_boolean())
                    component->setEnabled(value.get<bool>());
                else
                    fail("\"enabled\" expects true or false, got " + codec::describe(value));
            } else {
                fail("unknown key \"" + key + "\" (expected type, enabled, fields)");
            }
        }
        if (auto fields = j.find("fields"); fields != j.end()) {
            if (!fields->is_object()) {
                fail("\"fields\" must be an object");
            } else {
                for (const auto& [name, value] : fields->items()) {
                    // Set for each field, so that an issue or deferred reference raised inside
                    // read carries "Type.field" as its place.
                    field_ = typeName + "." + name;
                    const FieldInfo* f = type->field(name);
                    if (!f) {
                        fail("unknown field");
                        continue;
                    }
                    f->read(*component, value, *this);
                }
            }
        }
        // Attached even if single fields failed, which lets the rest of the file be checked.
        object.attach(std::move(component));
    }

    // Each text is looked up from the scene root, not from the object that holds it. Templates are
    // not searched by path, but an object inside one can be reached with "#" and its id.
    void resolve(Scene& scene) {
        for (auto& p : pending_) {
            path_ = p.objectPath;
            field_ = p.field;
            SceneObject* target = nullptr;
            // An empty text is a deliberate null: the lookup is skipped and assign receives a null
            // target.
            if (!p.text.empty()) {
                // Empty segments are refused here because Scene::find would let some through: for
                // "Menu/" it splits off "Menu", sees an empty rest and returns the root.
                const bool emptySegment = p.text.front() == '/' || p.text.back() == '/' ||
                                          p.text.find("//") != std::string::npos;
                target = p.text.front() == '#' ? scene.findById(std::string_view(p.text).substr(1))
                         : emptySegment        ? nullptr
                                               : scene.find(p.text);
                if (!target) {
                    fail("reference \"" + p.text + "\" names no object");
                    continue;
                }
            }
            // assign returns an error text when it does not accept the target, and an empty string
            // on success.
            std::string error = p.assign(target);
            if (!error.empty()) fail((target ? "\"" + p.text + "\" " : std::string()) + error);
        }
    }

    std::string file_;
    SceneLoadResult& result_;
    std::filesystem::path dataRoot_;
    const Json& generatorInputs_;
    std::string path_;
    std::string field_;
    std::vector<PendingReference> pending_;
    std::map<std::string, std::string> ids_;
};

std::string lineAndColumn(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Thrown from the parser callback to abandon the parse. It is no Json::exception, so it has a
// handler of its own in parse.
struct TooDeep {};

}  // namespace

// Failures come back as issues: a JSON error gives exactly one, since there is no document to go
// on with, while Reader may add many.
SceneLoadResult SceneFile::parse(std::string_view fileName, std::string_view text,
                                 const std::filesystem::path& dataRoot,
                                 const Json& generatorInputs) {
    SceneLoadResult result;
    Json doc;
    try {
        // Bounded nesting: a hostile file cannot exhaust the stack.
        Json::parser_callback_t limit = [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth) throw TooDeep{};
            return true;
        };
        doc = Json::parse(text.begin(), text.end(), limit);
    } catch (const Json::parse_error& e) {
        // parse_error derives from Json::exception, so its handler has to stand before the general
        // one.
        std::string what = e.what();
        // Cuts off the library's prefix, which carries a position of its own; lineAndColumn
        // supplies the position instead.
        if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
        result.issues.push_back({std::string(fileName), "", "",
                                 "not valid JSON at " +
                                     lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0) + ": " +
                                     what});
        return result;
    } catch (const Json::exception& e) {
        // Not a syntax error: a number beyond double range, say.
        result.issues.push_back(
            {std::string(fileName), "", "", std::string("not valid JSON: ") + e.what()});
        return result;
    } catch (const TooDeep&) {
        result.issues.push_back(
            {std::string(fileName), "", "",
             "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"});
        return result;
    }
    std::string name(fileName);
    // The file name serves as the scene name unless the document gives a string. A document that
    // is no object gets here too and is reported by readFile.
    if (auto n = doc.find("name"); doc.is_object() && n != doc.end() && n->is_string())
        name = n->get<std::string>();
    auto scene = std::make_unique<Scene>(name);
    Reader reader{std::string(fileName), result, dataRoot, generatorInputs};
    reader.readFile(doc, *scene);
    // Even a single unknown key withholds the scene, and the objects built so far are freed with
    // it.
    if (result.issues.empty()) result.scene = std::move(scene);
    return result;
}

SceneLoadResult SceneFile::load(const std::filesystem::path& path) {
    // Binary mode avoids newline translation, so the byte offsets in error messages match the
    // file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SceneLoadResult r;
        r.issues.push_back({path.string(), "", "", "cannot be read"});
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    // The data root handed to generators is two levels above the file: for "data/scenes/menu.json"
    // it is "data", and issues name the file as "menu.json".
    SceneLoadResult r = parse(path.filename().string(), text, path.parent_path().parent_path());
    return r;
}

Json SceneFile::dumpComponent(const Component& c) {
    Json j{{"type", std::string(c.typeName())}, {"enabled", c.enabled()}};
    // A component of an unregistered type has no field list, so only its type name and enabled
    // flag are written.
    if (c.type()) {
        Json fields = Json::object();
        for (const auto& f : c.type()->fields) fields[f.name] = f.write(c);
        j["fields"] = std::move(fields);
    }
    return j;
}

// Shows the current state and is not meant to be read back: "activeInHierarchy" is a key that
// readObject rejects, and rotation and scale are left out. Objects and components marked destroyed
// are skipped although they may still be in memory.
Json SceneFile::dump(const SceneObject& o) {
    const auto& t = o.transform();
    Json j{{"name", o.name()},
           {"tag", o.tag()},
           {"active", o.activeSelf()},
           {"activeInHierarchy", o.activeInHierarchy()},
           {"position", {t.localPosition.x, t.localPosition.y, t.localPosition.z}}};
    Json comps = Json::array();
    for (size_t i = 0; i < o.componentCount(); ++i)
        if (!o.component(i).isDestroyed()) comps.push_back(dumpComponent(o.component(i)));
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (size_t i = 0; i < o.childCount(); ++i)
        if (!o.child(i)->isDestroyed()) children.push_back(dump(*o.child(i)));
    j["children"] = std::move(children);
    return j;
}

}  // namespace platform
