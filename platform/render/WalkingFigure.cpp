/*
 * Describes a jointed person as a JSON tree of scene objects, with optional material names taken
 * from the request. Joints are bare nodes that carry a position and children; the visible boxes
 * and spheres hang under them, so turning a joint swings all that lies below it. The request is
 * checked first, and the tree is then built from the limbs inward and handed back as a list with
 * the hips as its one root.
 */
#include "WalkingFigure.h"

#include <algorithm>
#include <array>
#include <utility>

namespace platform::render {

namespace {

Json vec(float x, float y, float z) {
    return Json::array({x, y, z});
}

// One joint: where it sits in its parent, and its visible parts hanging from it.
Json joint(const std::string& name, Json position, Json parts) {
    // The position is relative to the parent joint, and the node gets no mesh, so its origin is
    // purely the pivot.
    return {{"name", name}, {"position", std::move(position)}, {"children", std::move(parts)}};
}

Json part(const std::string& name, const char* mesh, Json position, Json size,
          const std::string& material) {
    // Nested pairs that start with a string become JSON objects; the explicit Json::array calls
    // keep the component and material lists arrays even with one entry.
    return {{"name", name},
            {"position", std::move(position)},
            {"components", Json::array({{{"type", "MeshRenderer"},
                                         {"fields",
                                          {{"mesh", mesh},
                                           {"size", std::move(size)},
                                           {"materials", Json::array({material})}}}}})}};
}

// The figure's footprint follows its pelvis, which stays over its feet in every pose; a slim
// one, as a car's would drown a person.
Json withShadow(Json part) {
    // Relies on part() having made the "components" array. The argument is a copy, so the shadow
    // lands on the returned object alone.
    part["components"].push_back({{"type", "BlobShadow"}, {"fields", {{"margin", 0.12}}}});
    return part;
}

// side is 1 or -1 and mirrors the shoulder across x. The sleeve's box ends at -0.53 and the hand
// starts at -0.52, so no gap shows at the wrist.
Json arm(const std::string& name, float side, const std::string& shirt, const std::string& skin) {
    return joint(
        name, vec(side * 0.27f, 0.5f, 0),
        Json::array({part("Sleeve", "box", vec(0, -0.26f, 0), vec(0.12f, 0.54f, 0.13f), shirt),
                     part("Hand", "sphere", vec(0, -0.58f, 0), vec(0.12f, 0.12f, 0.12f), skin)}));
}

// The heights add up to the ground: hips 0.92, joint -0.02, boot centre -0.845 and half its height
// 0.055 give 0. Changing one of them lifts or sinks the soles.
Json leg(const std::string& name, float side, const std::string& trousers,
         const std::string& boots) {
    return joint(
        name, vec(side * 0.1f, -0.02f, 0),
        Json::array(
            {part("Trouser", "box", vec(0, -0.42f, 0), vec(0.16f, 0.84f, 0.17f), trousers),
             part("Boot", "box", vec(0, -0.845f, 0.04f), vec(0.17f, 0.11f, 0.27f), boots)}));
}

}  // namespace

// On a bad request it returns a null Json and sets error; on success error is left as it was.
Json generateWalkingFigure(const Json& request, const std::filesystem::path&, std::string& error) {
    // Defaults by request key. The order matters, as the entries are read back by index once the
    // request has been applied.
    std::array<std::pair<const char*, std::string>, 4> materials = {
        {{"skin", "figure_skin"},
         {"shirt", "figure_shirt"},
         {"trousers", "figure_trousers"},
         {"boots", "figure_boots"}}};
    for (const auto& [key, value] : request.items()) {
        // "generate" names the generator itself, so it is no material.
        if (key == "generate") continue;
        const std::string& part = key;  // a lambda may not name a structured binding (clang)
        auto it = std::find_if(materials.begin(), materials.end(),
                               [&](const auto& m) { return part == m.first; });
        // The unknown key is tested first; this keeps the end iterator from being written through
        // later on.
        if (it == materials.end() || !value.is_string()) {
            error =
                "WalkingFigure: " + key +
                (it == materials.end() ? " is not one of skin, shirt, trousers, boots"
                                       : " must name a material, not " + codec::describe(value));
            return Json();
        }
        it->second = value.get<std::string>();
    }
    const std::string& skin = materials[0].second;
    const std::string& shirt = materials[1].second;
    const std::string& trousers = materials[2].second;
    const std::string& boots = materials[3].second;

    // The waist sits at 0.92 + 0.08 = 1.0 above the ground, the head joint at 1.56 and the
    // shoulders at 1.5. Head and arms are its children, so they lean with it.
    Json spine = joint(
        "Spine", vec(0, 0.08f, 0),
        Json::array(
            {part("Chest", "box", vec(0, 0.26f, 0), vec(0.42f, 0.52f, 0.23f), shirt),
             joint("Head", vec(0, 0.56f, 0),
                   Json::array(
                       {part("Face", "sphere", vec(0, 0.13f, 0), vec(0.24f, 0.27f, 0.25f), skin),
                        part("Cap", "box", vec(0, 0.24f, 0.03f), vec(0.26f, 0.07f, 0.3f), boots)})),
             arm("ArmL", 1, shirt, skin), arm("ArmR", -1, shirt, skin)}));
    // The legs are siblings of the spine, so bending the waist leaves them standing. Joint names
    // form the paths that clips use, so renaming one breaks its clips.
    Json hips = joint(
        "Hips", vec(0, 0.92f, 0),
        Json::array(
            {withShadow(part("Pelvis", "box", vec(0, 0, 0), vec(0.36f, 0.18f, 0.21f), trousers)),
             std::move(spine), leg("LegL", 1, trousers, boots), leg("LegR", -1, trousers, boots)}));
    return Json::array({std::move(hips)});
}

}  // namespace platform::render
