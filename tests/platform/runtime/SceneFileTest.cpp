/*
 * Checks the way from scene text to live objects: parsing, reference lookup, templates,
 * generators, and the dump back to JSON. Good scenes are added to a runtime by name, loaded, and
 * inspected through the live tree. Broken ones mostly go straight to the parser, which must return
 * no scene and one precise message for each. A load that fails must leave the previous scene
 * running. Component types and generators come from a process-wide registry, which the fixture
 * fills before each test.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneFile.h"

using namespace platform;
using testing_runtime::Kitchen;

namespace {

// Makes `count` objects named Item0.., each a Kitchen pointing back at "#owner".
Json makeRow(const Json& request, const std::filesystem::path&, std::string& error) {
    // A request without a count gives an empty row, which is not an error.
    const int count = request.value("count", 0);
    // Failure is told by filling in the error text; the parser adds it to its own message, as the
    // "generator error" case below expects.
    if (count < 0) {
        error = "count must be 0 or more";
        return nullptr;
    }
    Json row = Json::array();
    for (int i = 0; i < count; ++i)
        row.push_back(
            {{"name", "Item" + std::to_string(i)},
             {"components",
              {{{"type", "Kitchen"}, {"fields", {{"count", i}, {"target", "#owner"}}}}}}});
    return row;
}

class SceneFiles : public ::testing::Test {
protected:
    // Runs before each test, and before any scene is parsed, since a type name the registry does
    // not know is refused as an issue.
    void SetUp() override {
        testing_runtime::registerTestComponents();
        ComponentRegistry::instance().addGenerator("Row", makeRow);
    }
};

// The manager comes first yet refers to Canvas, Panel and "#second", which are described after it,
// so references can be settled only once the whole tree is read. It mixes both ways of naming an
// object, by path and by "#id", and gives speed as a quoted number on purpose.
const char* kGood = R"({
  "name": "Good",
  "objects": [
    {"id": "gm", "name": "Manager", "tag": "Player", "position": [1, 2, 3], "components": [
      {"type": "Kitchen", "fields": {
        "count": 7, "speed": "2.5", "flag": true, "label": "hi", "mode": "Snow",
        "offset": [1, 2, 3], "tint": "#ff000080", "sprite": "ui/coin", "levels": [1, 2, 3],
        "words": ["a", "b"], "target": "Canvas/Panel", "other": "#second",
        "items": ["#second", null, "Canvas"],
        "onClick": [
          {"target": "#second", "call": "Kitchen.SetCount", "arg": 4},
          {"target": "#second", "call": "Kitchen.SetLabel", "arg": "go"},
          {"target": "#second", "call": "Kitchen.Take", "arg": "#gm"},
          {"target": "Canvas/Panel", "call": "SceneObject.SetActive", "arg": false}
        ]}}]},
    {"name": "Canvas", "children": [
      {"name": "Panel", "children": [{"id": "second", "name": "Second", "components": [{"type": "Kitchen"}]}]}]}
  ],
  "templates": {
    "Coin": {"id": "coinTemplate", "name": "Coin", "components": [{"type": "Kitchen", "fields": {"count": 5}}],
             "children": [{"name": "Sparkle", "components": [{"type": "Kitchen", "fields": {"target": "#coinTemplate"}}]}]}
  }
})";

TEST_F(SceneFiles, ReadsEveryFieldKindReferenceAndBinding) {
    Runtime rt;
    rt.scenes().addSceneText("Good", kGood);
    ASSERT_TRUE(rt.scenes().loadNow("Good"));
    SceneObject* m = rt.find("Manager");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tag(), "Player");
    EXPECT_EQ(m->transform().localPosition, glm::vec3(1, 2, 3));
    auto* k = m->getComponent<Kitchen>();
    auto* second = rt.find("Canvas/Panel/Second")->getComponent<Kitchen>();
    EXPECT_EQ(k->count, 7);
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->label, "hi");
    EXPECT_EQ(k->mode, Kitchen::Mode::Snow);
    EXPECT_EQ(k->offset, glm::vec3(1, 2, 3));
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128/255 is about
    // 0.502.
    EXPECT_NEAR(k->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(k->sprite.name, "ui/coin");
    EXPECT_EQ(k->levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(k->words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(k->target.get(), rt.find("Canvas/Panel"));
    EXPECT_EQ(k->other.get(), second);
    ASSERT_EQ(k->items.size(), 3u);
    // A null in the list reads as an empty reference and keeps its place, so the entries after it
    // do not move up.
    EXPECT_FALSE(k->items[1]);
    EXPECT_EQ(k->items[2].get(), rt.find("Canvas"));

    // One click runs all four bindings, covering an int, a string, an object and a bool argument.
    // The last one switches off Panel, the parent of the object the other three call, and goes to
    // an operation of the object itself, not of a component.
    k->Click();
    EXPECT_EQ(second->lastInt, 4);
    EXPECT_EQ(second->lastString, "go");
    EXPECT_EQ(second->lastObject, m);
    EXPECT_FALSE(rt.find("Canvas/Panel")->activeSelf());
}

TEST_F(SceneFiles, TemplatesAreCopiedWithComponentsChildrenAndInnerReferences) {
    Runtime rt;
    rt.scenes().addSceneText("Good", kGood);
    ASSERT_TRUE(rt.scenes().loadNow("Good"));
    SceneObject* tmpl = rt.activeScene().findTemplate("Coin");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(rt.find("Coin"), nullptr) << "templates are not part of the live scene";
    SceneObject* panel = rt.find("Canvas/Panel");
    // One copy is made under a parent and one without, to show that inner references follow the
    // copy in both cases.
    SceneObject* a = rt.instantiate(*tmpl, panel);
    SceneObject* b = rt.instantiate(*tmpl);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent(), panel);
    EXPECT_EQ(a->getComponent<Kitchen>()->count, 5);
    auto* sparkle = a->find("Sparkle")->getComponent<Kitchen>();
    // In the template, Sparkle refers to the template's root by "#coinTemplate". Copying has to
    // redirect that to the new root; otherwise each coin's child would point at the shared
    // template.
    EXPECT_EQ(sparkle->target.get(), a) << "a reference inside the copy points at the copy";
    EXPECT_EQ(b->find("Sparkle")->getComponent<Kitchen>()->target.get(), b);
    // Changing a copy must leave the template alone, or later copies would start from 9 instead of
    // 5.
    a->getComponent<Kitchen>()->count = 9;
    EXPECT_EQ(tmpl->getComponent<Kitchen>()->count, 5);
}

// One broken scene. The pointers are not owned, so the text behind them must outlive the tests.
struct BadCase {
    const char* what;
    const char* json;
    std::vector<std::string> expected;  // fragments of the one message
};

// The parameter comes through the interface class because SceneFiles is already a test fixture.
// Deriving from TestWithParam as well would bring in a second Test base.
class BadScenes : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadScenes, AreRefusedWithOneMessageNamingFileObjectAndField) {
    const BadCase& c = GetParam();
    auto r = SceneFile::parse("bad.json", c.json);
    EXPECT_FALSE(r.scene);
    // Exactly one issue: a single mistake may not set off follow-up messages. The full report is
    // printed when the count is off.
    ASSERT_EQ(r.issues.size(), 1u) << r.report();
    std::string text = r.issues[0].text();
    // Searching backwards from position 0 can match only at the very start, so this says that the
    // message begins with the file name.
    EXPECT_EQ(text.rfind("bad.json", 0), 0u) << text;
    for (const auto& e : c.expected)
        EXPECT_NE(text.find(e), std::string::npos) << "missing '" << e << "' in: " << text;
}

// Each level opens an object and its children array, and each "]}" closes one such pair. For depth
// 1 the result is {"objects": [{"name": "n", "children": []}]}.
std::string deepObjects(int depth) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}
// Eighty objects pass the limit of 64 while the JSON stays under its own limit of 256: two
// brackets per object plus the outer two make 162 levels. With far more objects the other limit
// could answer first. The string is kept in a constant because the case below holds only a pointer
// into it.
const std::string kDeepObjects = deepObjects(80);
// 100000 open brackets, far past 256. A parser that recursed without a limit could run out of
// stack here.
const std::string kDeepJson = std::string(100000, '[') + std::string(100000, ']');

// Each row breaks one rule and lists what the message must contain. A fragment such as ": A:" pins
// the object path as a whole part of the message, and "A/B" shows that nested objects are named
// from the root. Where the reader knows the valid choices, as for "Jungle" or "jar", the message
// must list them. A new row should contain one mistake only, since the test accepts just one
// issue.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadScenes,
    ::testing::Values(
        BadCase{
            "unknown component",
            R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Kitchn"}]}]}]})",
            {"A/B", "Kitchn", "unknown component type"}},
        BadCase{
            "unknown field",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"cuont": 1}}]}]})",
            {": A:", "Kitchen.cuont", "unknown field"}},
        BadCase{
            "wrong kind",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"label": 3}}]}]})",
            {"Kitchen.label", "expected a string", "number 3"}},
        BadCase{
            "number with trailing text",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"speed": "3.5abc"}}]}]})",
            {"Kitchen.speed", "3.5abc"}},
        BadCase{
            "fraction for an int",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"count": 3.5}}]}]})",
            {"Kitchen.count", "whole number"}},
        BadCase{
            "int out of range",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"count": 4294967296}}]}]})",
            {"Kitchen.count", "does not fit"}},
        BadCase{
            "bad enum name",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"mode": "Jungle"}}]}]})",
            {"Kitchen.mode", "Desert, Snow"}},
        BadCase{
            "dangling reference",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"target": "#nowhere"}}]}]})",
            {": A:", "Kitchen.target", "#nowhere", "names no object"}},
        BadCase{
            "reference to an object without the component",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"other": "B"}}]}, {"name": "B"}]})",
            {"Kitchen.other", "has no component"}},
        BadCase{"duplicate id",
                R"({"objects": [{"id": "x", "name": "A"}, {"id": "x", "name": "B"}]})",
                {": B:", "duplicate id", "also on A"}},
        BadCase{
            "unknown operation",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"onClick": [{"target": "A", "call": "Kitchen.Pong"}]}}]}]})",
            {"Kitchen.onClick", "no operation \"Pong\""}},
        BadCase{
            "argument of the wrong kind",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"onClick": [{"target": "A", "call": "Kitchen.SetCount", "arg": "four"}]}}]}]})",
            {"Kitchen.onClick", "whole number"}},
        BadCase{
            "call target without the component",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"onClick": [{"target": "B", "call": "Kitchen.Ping"}]}}]}, {"name": "B"}]})",
            {"Kitchen.onClick", "has no component Kitchen"}},
        BadCase{
            "asset name escaping the data folder",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"sprite": "../../etc/passwd"}}]}]})",
            {"Kitchen.sprite", "not a valid asset name"}},
        BadCase{"unknown object key",
                R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})",
                {": A:", "positon", "unknown key"}},
        BadCase{"object without a name",
                R"({"objects": [{"name": "A", "children": [{"components": []}]}]})",
                {": A:", "needs a \"name\""}},
        BadCase{"objects nested too deep", kDeepObjects.c_str(), {"deeper than 64"}},
        BadCase{"JSON nested too deep", kDeepJson.c_str(), {"deeper than 256"}},
        BadCase{"number beyond double range",
                R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                {"not valid JSON"}},
        BadCase{
            "colour with signs",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"tint": "#-1-1-1"}}]}]})",
            {"Kitchen.tint", "#rrggbb"}},
        BadCase{
            "path with an empty segment",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"target": "A/"}}]}]})",
            {"Kitchen.target", "names no object"}},
        BadCase{
            "unknown key in a struct",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"shelves": [{"jar": []}]}}]}]})",
            {"Kitchen.shelves", "unknown key \"jar\"", "jars, size"}},
        BadCase{
            "dangling reference in a struct",
            R"({"objects": [{"name": "A", "components": [{"type": "Kitchen", "fields": {"shelves": [{"jars": ["#gone"]}]}}]}]})",
            {"Kitchen.shelves", "#gone"}},
        BadCase{"unknown generator",
                R"({"objects": [{"name": "A", "children": [{"generate": "Nothing"}]}]})",
                {": A:", "generate", "Nothing"}},
        BadCase{"generator error",
                R"({"objects": [{"generate": "Row", "count": -1}]})",
                {"generate", "count must be 0 or more"}},
        BadCase{"syntax error",
                "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
                {"line 3", "not valid JSON"}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "unknown field" becomes
        // "unknown_field". Two descriptions that differ only in such characters would end up with
        // the same name, which the test library does not accept.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // The result must also be non-empty, so each row needs a description.
        return n;
    });

TEST_F(SceneFiles, GeneratedObjectsTakePartInReferencesAndStructsHoldTheirFields) {
    Runtime rt;
    rt.scenes().addSceneText("Gen", R"({"objects": [
        {"id": "owner", "name": "Owner", "components": [{"type": "Kitchen", "fields": {
            "shelves": [{"jars": ["Owner/Item1", null], "size": 2}, {}]}}],
         "children": [{"name": "First"}, {"generate": "Row", "count": 3}, {"name": "Last"}]}]})");
    ASSERT_TRUE(rt.scenes().loadNow("Gen"));
    SceneObject* owner = rt.find("Owner");
    // The generator's entry is replaced in place by its three objects: First, Item0, Item1, Item2,
    // Last. That makes five children, with Item0 at index 1 and Last at index 4.
    ASSERT_EQ(owner->childCount(), 5u);
    EXPECT_EQ(owner->child(1)->name(), "Item0");
    EXPECT_EQ(owner->child(4)->name(), "Last");
    auto* item2 = rt.find("Owner/Item2")->getComponent<Kitchen>();
    EXPECT_EQ(item2->count, 2);
    // A generated object can point at an id in the scene around it, and the owner's shelf points
    // the other way, at a generated object by path.
    EXPECT_EQ(item2->target.get(), owner);
    const auto& shelves = owner->getComponent<Kitchen>()->shelves;
    ASSERT_EQ(shelves.size(), 2u);
    ASSERT_EQ(shelves[0].jars.size(), 2u);
    EXPECT_EQ(shelves[0].jars[0].get(), rt.find("Owner/Item1"));
    EXPECT_FALSE(shelves[0].jars[1]);
    EXPECT_EQ(shelves[0].size, 2);
    // The second shelf was written as {}, so fields left out keep their defaults.
    EXPECT_TRUE(shelves[1].jars.empty());

    // A copied struct follows the copy, as any reference inside a copied tree does.
    SceneObject* copy = rt.instantiate(*owner);
    const auto& copied = copy->getComponent<Kitchen>()->shelves;
    // Item1 is at index 2 of the copy, after First and Item0. The reference must lead there and
    // not to the original's Item1.
    EXPECT_EQ(copied[0].jars[0].get(), copy->child(2));
}

// A generator's input is taken when the load starts, on the loading thread's behalf, and
// stands beside the request's own fields.
int rowInput = 2;  // the registry outlives the test: its input may not point into one

TEST_F(SceneFiles, GeneratorsGetTheirInputAsTheLoadStarts) {
    // The third argument supplies the input. It is a function, so the count is read afresh for
    // each load and not fixed at registration.
    ComponentRegistry::instance().addGenerator("CountedRow", makeRow, [] {
        return Json{{"count", rowInput}};
    });
    Runtime rt;
    rt.scenes().addSceneText("Gen", R"({"objects": [{"id": "owner", "name": "Owner",
        "children": [{"generate": "CountedRow", "count": 9}]}]})");
    ASSERT_TRUE(rt.scenes().loadNow("Gen"));
    // The request asks for 9 and the input says 2; two children show that the input wins when both
    // carry the same key.
    EXPECT_EQ(rt.find("Owner")->childCount(), 2u);

    rowInput = 4;
    // Makes the runtime wait for a background load to finish, so the single endOfFrame below
    // completes it however fast the other thread is.
    rt.scenes().setWaitForBackgroundLoads(true);
    auto load = rt.scenes().loadSceneAsync("Gen");
    rowInput = 1;  // after the start: this load does not see it
    rt.scenes().endOfFrame();
    ASSERT_TRUE(load->isDone());
    // Four is the value at the start of the load. Two would mean an input left over from the first
    // load, and one an input read too late.
    EXPECT_EQ(rt.find("Owner")->childCount(), 4u);
}

TEST_F(SceneFiles, ReportsEveryIssueOfAFileAndLoadsNothing) {
    Runtime rt;
    // The two mistakes sit in different objects, so the unknown type on A must not keep B from
    // being checked.
    rt.scenes().addSceneText("Two", R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}]},
        {"name": "B", "components": [{"type": "Kitchen", "fields": {"count": "x"}}]}]})");
    rt.scenes().addSceneText("Fine", R"({"objects": [{"name": "Kept"}]})");
    // Loaded first so that there is a running scene for the failed load to leave untouched.
    ASSERT_TRUE(rt.scenes().loadNow("Fine"));
    LogCapture log;
    EXPECT_FALSE(rt.scenes().loadNow("Two"));
    EXPECT_TRUE(log.contains("Nope"));
    EXPECT_TRUE(log.contains("Kitchen.count"));
    EXPECT_NE(rt.find("Kept"), nullptr) << "the game keeps running on the old scene";
    EXPECT_EQ(rt.scenes().activeSceneName(), "Fine");
}

TEST_F(SceneFiles, DumpShowsTheLiveTreeWithFieldValues) {
    Runtime rt;
    rt.scenes().addSceneText("Good", kGood);
    ASSERT_TRUE(rt.scenes().loadNow("Good"));
    // The dump is taken from the live object and not from the source text. The reference therefore
    // comes out as the path of the object it points to, and the enum as its name and not its
    // number.
    Json j = SceneFile::dump(*rt.find("Manager"));
    EXPECT_EQ(j["name"], "Manager");
    EXPECT_EQ(j["components"][0]["type"], "Kitchen");
    EXPECT_EQ(j["components"][0]["fields"]["count"], 7);
    EXPECT_EQ(j["components"][0]["fields"]["target"], "Canvas/Panel");
    EXPECT_EQ(j["components"][0]["fields"]["mode"], "Snow");
}

}  // namespace
