/*
 * Turns a JSON file of vehicles into checked values, and those into the description of a scene
 * object. load reads the text and hands it to parse, which runs readVehicle over the list with one
 * shared JsonReader. The reader remembers a failure, so parse asks it at the end whether the row
 * stands. generateLevelVehicles checks its request, calls load and writes each value back to JSON
 * through its codec. Failures travel in the error string, beside an empty optional or a null Json.
 */
#include "VehicleHandling.h"

#include "JsonReader.h"
#include "game/state/Keys.h"

namespace game {

using platform::Json;

void VehicleHandling::describe(platform::StructSchema<VehicleHandling>& s) {
    s.field("name", &VehicleHandling::name)
        .field("mass", &VehicleHandling::mass)
        .field("maxMotorTorque", &VehicleHandling::maxMotorTorque)
        .field("maxSteerAngle", &VehicleHandling::maxSteerAngle)
        .field("maxSpeed", &VehicleHandling::maxSpeed)
        .field("maxBrakeForce", &VehicleHandling::maxBrakeForce)
        .field("allWheelDrive", &VehicleHandling::allWheelDrive)
        .field("suspensionStiffness", &VehicleHandling::suspensionStiffness)
        .field("tyreGrip", &VehicleHandling::tyreGrip)
        .field("chassisSize", &VehicleHandling::chassisSize);
}

namespace {

// The bounds keep a vehicle a vehicle: the wheels hang inside the chassis box with margins (so
// it is at least 1.2 m wide, 2.5 m long and 0.7 m tall), and the springs and tyres carry it.
bool readVehicle(JsonReader& r, const Json& j, const std::string& at, VehicleHandling& v) {
    // These are the keys an entry may hold, so a new setting needs its key here as well as a read
    // below and a field in describe.
    if (!r.object(j, at,
                  {"name", "mass", "maxMotorTorque", "maxSteerAngle", "maxSpeed", "maxBrakeForce",
                   "allWheelDrive", "suspensionStiffness", "tyreGrip", "chassis"}))
        return false;
    // Each number comes with its lowest and highest accepted value: a mass of 150 fails against
    // 200 to 10000. The chain stops at the first failure and can leave v half filled, so the
    // caller may use v only when this returns true.
    if (!r.text(j, "name", at, v.name, true) || !r.num(j, "mass", at, v.mass, 200, 10000, true) ||
        !r.num(j, "maxMotorTorque", at, v.maxMotorTorque, 50, 5000, true) ||
        !r.num(j, "maxSteerAngle", at, v.maxSteerAngle, 5, 60, true) ||
        !r.num(j, "maxSpeed", at, v.maxSpeed, 20, 400, true) ||
        !r.num(j, "maxBrakeForce", at, v.maxBrakeForce, 5, 1000, true) ||
        !r.num(j, "suspensionStiffness", at, v.suspensionStiffness, 5, 200, true) ||
        !r.num(j, "tyreGrip", at, v.tyreGrip, 0.3, 10, true))
        return false;
    if (!r.boolean(j, "allWheelDrive", at, v.allWheelDrive, true)) return false;
    const std::string chassis = JsonReader::join(at, "chassis");
    auto it = j.find("chassis");
    // A missing chassis has to end here, because the reads below dereference the iterator.
    if (it == j.end()) {
        r.fail(chassis, "missing");
        return false;
    }
    // Width goes to x, height to y and length to z, the order in which chassisSize is used
    // everywhere else.
    return r.object(*it, chassis, {"width", "height", "length"}) &&
           r.num(*it, "width", chassis, v.chassisSize.x, 1.2, 3, true) &&
           r.num(*it, "height", chassis, v.chassisSize.y, 0.7, 2.5, true) &&
           r.num(*it, "length", chassis, v.chassisSize.z, 2.5, 7, true);
}

}  // namespace

std::optional<std::vector<VehicleHandling>> VehicleHandling::parse(std::string_view fileName,
                                                                   std::string_view text,
                                                                   std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next,
    // instead of a throw.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        error = std::string(fileName) + ": not valid JSON";
        return std::nullopt;
    }
    JsonReader r{std::string(fileName)};
    std::vector<VehicleHandling> row;
    if (r.object(root, "", {"vehicles"})) {
        if (const Json* list = r.list(root, "vehicles", "", true)) {
            // The garage sells, and the renderer draws, exactly this many.
            if (list->size() != static_cast<size_t>(state::kVehicleCount))
                r.fail("vehicles", "has " + std::to_string(list->size()) +
                                       " vehicles; the garage has " +
                                       std::to_string(state::kVehicleCount));
            // A wrong count has already failed the reader, so no entry is read after it. Positions
            // count from 0: an error in the third vehicle names vehicles[2].
            for (size_t i = 0; i < list->size() && !r.failed(); ++i) {
                VehicleHandling v;
                if (readVehicle(r, (*list)[i], "vehicles[" + std::to_string(i) + "]", v))
                    row.push_back(std::move(v));
            }
        }
    }
    // One bad entry costs the whole row. The vehicles read before it are dropped, so the caller
    // gets a full row or none.
    if (r.failed()) {
        error = r.error();
        return std::nullopt;
    }
    return row;
}

std::optional<std::vector<VehicleHandling>> VehicleHandling::load(const std::filesystem::path& path,
                                                                  std::string& error) {
    const std::optional<std::string> text = JsonReader::readFile(path, error);
    if (!text) return std::nullopt;
    return parse(path.string(), *text, error);
}

Json generateLevelVehicles(const Json& request, const std::filesystem::path& dataRoot,
                           std::string& error) {
    for (const auto& item : request.items())
        if (item.key() != "generate" && item.key() != "source") {
            error = "LevelVehicles: unknown key \"" + item.key() + "\"";
            return Json();
        }
    // The order of the tests matters: the iterator is compared with end() before it is
    // dereferenced, and the type is checked before get, which throws on a value that is not a
    // string.
    auto source = request.find("source");
    // The scene file names it: it may only name a file under the data folder.
    if (source == request.end() || !source->is_string() || source->get<std::string>().empty() ||
        !platform::codec::isValidAssetName(source->get<std::string>())) {
        error = "LevelVehicles: \"source\" must name a file under the data folder";
        return Json();
    }
    auto row = VehicleHandling::load(dataRoot / source->get<std::string>(), error);
    if (!row) return Json();
    Json vehicles = Json::array();
    // Entries keep the order of the file, so a vehicle's index in the field is its index in the
    // source list.
    for (const VehicleHandling& v : *row)
        vehicles.push_back(platform::codec::Codec<VehicleHandling>::write(v));
    return Json::array({{{"name", "Vehicles"},
                         {"components", Json::array({{{"type", "LevelVehicles"},
                                                      {"fields", {{"Vehicles", vehicles}}}}})}}});
}

}  // namespace game
