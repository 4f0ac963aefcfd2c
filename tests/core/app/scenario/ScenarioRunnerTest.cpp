#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario/JsonValue.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/Engine.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

struct Played {
    int code;
    std::string out;
    std::string err;
};

Played Play(const std::string& text, RunnerOptions options = {}) {
    std::ostringstream out, err;
    int code = ScenarioRunner(options).RunText(text, "s.jsonl", out, err);
    return {code, out.str(), err.str()};
}

// A private folder for store and scenario files, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string t = (fs::temp_directory_path() / "qv-runner-test-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

const std::string kSandbox = "{\"scene\": \"sandbox\"}\n";

TEST(ScenarioRunner, ExitCodesAndMessages) {
    struct Case {
        const char* scenario;
        int code;
        const char* message;  // part of standard error
    };
    const Case cases[] = {
        {"# only a comment\n\n{\"scene\": \"sandbox\"}\n{\"frames\": 2}\n", 0, ""},
        {"{\"scene\": \"sandbox\"}\n{\"expect\": {\"sandbox.count\": 0}}\n", 1, "s.jsonl:2: "},
        {"{\"scene\": \"sandbox\"}\n{\"frames\": 1,}\n", 2, "s.jsonl:2: not valid JSON"},
        {"{\"scene\": \"sandbox\"}\n[1, 2]\n", 2, "s.jsonl:2: a step is an object"},
        {"{\"scene\": \"sandbox\"}\n{\"frames\": 1, \"seconds\": 1}\n", 2, "this one has 2"},
        {"{\"scene\": \"sandbox\"}\n{\"jump\": 1}\n", 2, "s.jsonl:2: unknown step \"jump\""},
        {"{\"frames\": 1}\n{\"scene\": \"sandbox\"}\n", 2,
         "s.jsonl:1: \"frames\" comes before any scene"},
        {"{\"clock\": \"2026-12-23T10:00:00\"}\n{\"network\": false}\n{\"ads\": \"close\"}\n"
         "{\"width\": 800}\n{\"scene\": \"sandbox\"}\n",
         0, ""},
        {"{\"scene\": \"nowhere\"}\n", 2, "s.jsonl:1: no scene \"nowhere\""},
        {"{\"scene\": \"sandbox\"}\n{\"tap\": \"Sandbox/Nothing\"}\n", 2,
         "s.jsonl:2: no object at \"Sandbox/Nothing\""},
        {"{\"scene\": \"sandbox\"}\n{\"drag\": [\"#Probe\", \"#NoTag\"]}\n", 2,
         "no object at \"#NoTag\""},
        {"{\"scene\": \"sandbox\"}\n{\"call\": {\"component\": \"Ghost\", \"method\": \"Add\"}}\n",
         2, "no Ghost in scene \"sandbox\""},
        {"{\"scene\": \"sandbox\"}\n{\"call\": {\"component\": \"Counter\", \"method\": "
         "\"Fly\"}}\n",
         2, "Counter has no operation \"Fly\""},
        {"{\"scene\": \"sandbox\"}\n{\"call\": {\"component\": \"Counter\", \"at\": \"Sandbox\", "
         "\"method\": \"Add\"}}\n",
         2, "no Counter on \"Sandbox\""},
        {"{\"scene\": \"sandbox\"}\n{\"print\": {\"component\": \"Counter\", \"field\": "
         "\"mass\"}}\n",
         2, "Counter has no field \"mass\""},
        {"{\"scene\": \"sandbox\"}\n{\"set\": {\"k\": true}}\n", 2, "key \"k\": the store holds"},
        {"{\"scene\": \"sandbox\"}\n{\"set\": {\"k\": 2147483648}}\n", 2,
         "does not fit a 32-bit int"},
        {"{\"scene\": \"sandbox\"}\n{\"set\": {\"k\": 1e39}}\n", 2, "does not fit a 32-bit float"},
        {"{\"scene\": \"sandbox\"}\n{\"frames\": 1.5}\n", 2, "frames wants a whole number"},
        {"{\"scene\": \"sandbox\"}\n{\"seconds\": 1e9}\n", 2, "seconds wants a number from 0"},
        {"{\"scene\": \"sandbox\"}\n{\"press\": [1]}\n", 2, "a place is an object path or [x, y]"},
        {"{\"scene\": \"sandbox\"}\n{\"clock\": \"2026-02-30T10:00:00\"}\n", 2, "clock wants"},
        {"{\"scene\": \"sandbox\"}\n{\"expectField\": {\"component\": \"Counter\", \"field\": "
         "\"count\"}}\n",
         2, "expectField needs \"equals\""},
        {"{\"scene\": \"sandbox\"}\n{\"call\": {\"component\": \"Counter\", \"method\": \"Add\", "
         "\"args\": 1}}\n",
         2, "unknown member \"args\""},
        {"{\"scene\": \"sandbox\"}\n{\"expectLog\": \"\"}\n", 2,
         "s.jsonl:2: expectLog wants the text a log line contains"},
    };
    for (const Case& c : cases) {
        Played p = Play(c.scenario);
        EXPECT_EQ(p.code, c.code) << c.scenario << p.err;
        EXPECT_NE(p.err.find(c.message), std::string::npos) << c.scenario << p.err;
        if (c.code == 0) {
            EXPECT_EQ(p.err, "");
        }
    }
}

TEST(ScenarioRunner, BadLinesAreFoundBeforeAnythingRuns) {
    Played p = Play(kSandbox + "{\"print\": {\"component\": \"Counter\", \"field\": \"count\"}}\n" +
                    "{\"expect\": {\"sandbox.count\": 99}}\n{\"oops\n");
    EXPECT_EQ(p.code, 2);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, "s.jsonl:4: not valid JSON: {\"oops\n");
}

TEST(ScenarioRunner, StopsAtTheFirstFailureWithLineExpectedAndActual) {
    Played p = Play(
        kSandbox +
        "{\"tap\": \"Sandbox/Add Five\"}\n"
        "{\"expect\": {\"sandbox.count\": 5}}\n"
        "\n"
        "{\"expect\": {\"sandbox.count\": 6}}\n"
        "{\"print\": {\"component\": \"Counter\", \"field\": \"count\"}}\n"
        "{\"expectField\": {\"component\": \"Counter\", \"field\": \"count\", \"equals\": 0}}\n");
    EXPECT_EQ(p.code, 1);
    EXPECT_EQ(p.err, "s.jsonl:5: expected 6 got 5 for key \"sandbox.count\"\n");
    EXPECT_EQ(p.out, "");

    Played f =
        Play(kSandbox +
             "{\"expectField\": {\"component\": \"Text\", \"at\": \"Sandbox/Counter/Label\", "
             "\"field\": \"text\", \"equals\": \"Count: 1\"}}\n");
    EXPECT_EQ(f.code, 1);
    EXPECT_EQ(f.err,
              "s.jsonl:2: expected \"Count: 1\" got \"Count: 0\" for field \"text\" of Text at "
              "\"Sandbox/Counter/Label\"\n");
}

TEST(ScenarioRunner, SetAndExpectKeepTheStoreTypes) {
    const std::string set =
        kSandbox + "{\"set\": {\"i\": 3, \"f\": 1.0, \"g\": 0.1, \"s\": \"x\"}}\n";
    struct Case {
        const char* expect;
        int code;
    };
    const Case cases[] = {
        {"{\"i\": 3, \"f\": 1.0, \"g\": 0.1, \"s\": \"x\"}", 0},
        {"{\"f\": 1.00009}", 0},  // within 1e-4
        {"{\"f\": 1.0002}", 1},   // outside it
        {"{\"i\": 3.0}", 1},      // an int is not a float
        {"{\"f\": 1}", 1},        // a float written without a fraction is an int
        {"{\"s\": 0}", 1},
        {"{\"i\": \"3\"}", 1},
        {"{\"absent\": null}", 0},  // null: the key is missing
        {"{\"absent\": 0}", 1},     // a missing key holds no int
        {"{\"i\": null}", 1},
        {"{\"i\": 4}", 1},
    };
    for (const Case& c : cases) {
        Played p = Play(set + "{\"expect\": " + c.expect + "}\n");
        EXPECT_EQ(p.code, c.code) << c.expect << p.err;
    }
    // Last write wins whatever the type; an exponent makes a float.
    Played p = Play(set +
                    "{\"set\": {\"i\": \"now text\", \"s\": 2e2}}\n"
                    "{\"expect\": {\"i\": \"now text\", \"s\": 200.0}}\n"
                    "{\"dump\": \"store\"}\n");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(
        p.out,
        "{\"store\":{\"f\":1.0,\"g\":0.1,\"i\":\"now text\",\"probe.events\":\"\",\"s\":200.0}}\n");
}

TEST(ScenarioRunner, FloatsAreWrittenWithAFractionOrExponent) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.0f, "1.0"},           {0.0f, "0.0"},
        {-2.0f, "-2.0"},         {0.1f, "0.1"},
        {5.5f, "5.5"},           {16777216.0f, "16777216.0"},
        {1e20f, "1e+20"},        {3e-5f, "3e-05"},
        {123456.7f, "123456.7"}, {std::numeric_limits<float>::infinity(), "null"}};
    for (const Case& c : cases) EXPECT_EQ(DumpLine(FloatJson(c.value)), c.text) << c.value;

    // Doubles read from fields print like the floats they came from.
    EXPECT_EQ(DumpLine(ToJson(Value(0.1f))), "0.1");
    EXPECT_EQ(DumpLine(ToJson(Value(0.1))), "0.1");
    EXPECT_EQ(DumpLine(ToJson(Value(1.0 / 3.0))), "0.3333333333333333");
    // A text that is not UTF-8 is printed with replacement characters, not thrown on.
    EXPECT_EQ(DumpLine(Json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

TEST(ScenarioRunner, ExpectedValuesMatchOnTheMembersTheyGive) {
    const Json item = Json::parse(R"({"name": "Sword", "id": 3, "value": 2.5})");
    struct Case {
        const char* expected;
        const Json actual;
        bool match;
    };
    const Case cases[] = {
        {R"({"id": 3})", item, true},
        {R"({"id": 3, "name": "Sword", "value": 2.50005})", item, true},
        {R"({"id": 4})", item, false},
        {R"({"id": 3, "colour": "red"})", item, false},
        {"null", item, false},
        {"null", Json(nullptr), true},
        {R"([{"id": 3}, null])", Json::array({item, nullptr}), true},
        {R"([{"id": 3}])", Json::array({item, nullptr}), false},
        {R"([{"id": 3}, null, 1])", Json::array({item, nullptr}), false},
        {"3", Json(3.00005), true},
        {"3.0", Json(3), true},
        {"3", Json(3.001), false},
        {"9007199254740993", Json(std::int64_t{9007199254740992}), false},
        {"true", Json(1), false},
        {"\"3\"", Json(3), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Matches(Json::parse(c.expected), c.actual), c.match) << c.expected;
}

TEST(ScenarioRunner, FieldsOfComponentsAndWidgets) {
    Played p = Play(
        kSandbox +
        "{\"tap\": \"Sandbox/Add One\"}\n"
        "{\"call\": {\"component\": \"Counter\", \"method\": \"Add\", \"arg\": 4}}\n"
        "{\"expectField\": {\"component\": \"Counter\", \"field\": \"steps\", \"equals\": [1, "
        "4]}}\n"
        "{\"expectField\": {\"component\": \"Counter\", \"field\": \"last\", "
        "\"equals\": {\"value\": 4}}}\n"
        "{\"expectField\": {\"component\": \"Slider\", \"field\": \"value\", \"equals\": 5.0}}\n"
        "{\"print\": {\"component\": \"Counter\", \"field\": \"last\"}}\n"
        "{\"print\": {\"component\": \"Text\", \"at\": \"Sandbox/Counter/Label\", \"field\": "
        "\"text\"}}\n"
        "{\"print\": {\"component\": \"Image\", \"at\": \"#Marker\", \"field\": \"color\"}}\n"
        "{\"print\": {\"component\": \"InputField\", \"field\": \"focused\"}}\n");
    EXPECT_EQ(p.code, 0) << p.err;
    EXPECT_EQ(p.out,
              "{\"field\":\"last\",\"value\":{\"name\":\"Add\",\"id\":2,\"value\":4}}\n"
              "{\"field\":\"text\",\"value\":\"Count: 5\"}\n"
              "{\"field\":\"color\",\"value\":[255,255,255,255]}\n"
              "{\"field\":\"focused\",\"value\":false}\n");
}

TEST(ScenarioRunner, DumpsTheSceneTreeAndTheStore) {
    Played p =
        Play(kSandbox + "{\"dump\": \"scene\"}\n{\"set\": {\"z\": 2.0}}\n{\"dump\": \"store\"}\n");
    ASSERT_EQ(p.code, 0) << p.err;
    std::istringstream lines(p.out);
    std::string sceneLine, storeLine, extra;
    ASSERT_TRUE(std::getline(lines, sceneLine));
    ASSERT_TRUE(std::getline(lines, storeLine));
    EXPECT_FALSE(std::getline(lines, extra));

    Json scene = Json::parse(sceneLine);
    EXPECT_EQ(scene["scene"], "sandbox");
    ASSERT_EQ(scene["objects"].size(), 1u);
    const Json& root = scene["objects"][0];
    EXPECT_EQ(root["name"], "Sandbox");
    auto child = [&](const char* name) {
        for (const Json& c : root["children"])
            if (c["name"] == name) return c;
        return Json();
    };
    EXPECT_EQ(child("Counter")["children"][0]["text"], "Count: 0");
    EXPECT_EQ(child("Probe")["tag"], "Probe");
    EXPECT_EQ(child("Probe")["picture"], "sandbox-probe");
    EXPECT_EQ(child("Marker A")["active"], false);
    EXPECT_EQ(child("Marker B")["active"], true);
    EXPECT_EQ(child("Marker A")["children"][0]["text"], "A");

    EXPECT_EQ(storeLine, "{\"store\":{\"probe.events\":\"\",\"z\":2.0}}");
}

TEST(ScenarioRunner, FramesAndSecondsRunWholeFrames) {
    struct Case {
        float dt;
        const char* step;
        int frames;  // after the scene's own frame
    };
    // The counter counts its updates: a long frame updates once per engine sub-step.
    const Case cases[] = {{1.0f / 60.0f, "{\"frames\": 10}", 10},
                          {1.0f / 60.0f, "{\"seconds\": 1}", 60},
                          {0.25f, "{\"seconds\": 0.6}", 3},
                          {0.25f, "{\"seconds\": 0.5}", 2},
                          {0.25f, "{\"seconds\": 0}", 0}};
    for (const Case& c : cases) {
        RunnerOptions o;
        o.dt = c.dt;
        Played p = Play(kSandbox + c.step +
                            "\n{\"print\": {\"component\": \"Counter\", \"field\": \"frames\"}}\n",
                        o);
        const int updates = (c.frames + 1) * Engine::SubSteps(c.dt);
        EXPECT_EQ(p.out, "{\"field\":\"frames\",\"value\":" + std::to_string(updates) + "}\n")
            << c.step << " at " << c.dt;
    }
}

TEST(ScenarioRunner, SlowFramesEarnWhatPhoneFramesEarn) {
    // The fastest runners at double speed, two minutes on the lane: a machine that manages ten
    // frames a second must not run them past the pay point.
    const std::string scenario =
        "{\"scene\": \"game\"}\n"
        "{\"set\": {\"FirstStart\": 1, \"activeSlot\": 5, \"SlotNumber\": 3, \"50\": 1, "
        "\"45\": 1, \"30\": 1, \"Money\": \"0\", \"airGift\": 1, \"x2Speed\": 1, "
        "\"x2SpeedTimer\": 150.0}}\n"
        "{\"restart\": \"game\"}\n"
        "{\"seconds\": 3}\n"
        "{\"drag\": [\"#Inventory/Slot 0\", \"Track/RunLane\"]}\n"
        "{\"drag\": [\"#Inventory/Slot 1\", \"Track/RunLane\"]}\n"
        "{\"drag\": [\"#Inventory/Slot 2\", \"Track/RunLane\"]}\n"
        "{\"expect\": {\"Locker0\": 1, \"Locker1\": 1, \"Locker2\": 1}}\n"
        // Drags last a number of frames: only the stretch after them is compared.
        "{\"set\": {\"Money\": \"0\"}}\n"
        "{\"seconds\": 120}\n"
        "{\"dump\": \"store\"}\n";
    auto earned = [&](float dt) {
        RunnerOptions o;
        o.dt = dt;
        const Played p = Play(scenario, o);
        EXPECT_EQ(p.code, 0) << p.err;
        const Json dump = Json::parse(p.out, nullptr, false);
        if (!dump.contains("store") || !dump["store"].contains("Money")) return 0.0;
        return std::stod(dump["store"]["Money"].get<std::string>());
    };
    const double phone = earned(1.0f / 60.0f);
    ASSERT_GT(phone, 1e12);
    for (float dt : {1.0f / 30.0f, 0.05f, 0.1f})
        EXPECT_NEAR(earned(dt), phone, 0.02 * phone) << "frames of " << dt << " s";
}

TEST(ScenarioRunner, RestartKeepsTheStoreThroughItsFile) {
    // No --store: a temporary file still carries the store across the restart.
    const std::string scenario =
        kSandbox +
        "{\"call\": {\"component\": \"Counter\", \"method\": \"Add\", \"arg\": 7}}\n"
        "{\"set\": {\"note\": \"kept\", \"r\": 0.25}}\n"
        "{\"restart\": \"sandbox\"}\n"
        "{\"expectField\": {\"component\": \"Counter\", \"field\": \"count\", \"equals\": 7}}\n"
        "{\"expect\": {\"note\": \"kept\", \"r\": 0.25, \"sandbox.count\": 7}}\n"
        "{\"expectField\": {\"component\": \"Counter\", \"field\": \"steps\", \"equals\": []}}\n";
    Played p = Play(scenario);
    EXPECT_EQ(p.code, 0) << p.err;

    // With a store file it outlives the run; --fresh starts again from nothing.
    TempDir dir;
    RunnerOptions o;
    o.storePath = (dir.path / "game.prefs").string();
    EXPECT_EQ(Play(scenario, o).code, 0);
    EXPECT_TRUE(fs::exists(o.storePath));
    const std::string again = kSandbox + "{\"expect\": {\"sandbox.count\": 7}}\n";
    EXPECT_EQ(Play(again, o).code, 0);
    o.fresh = true;
    Played fresh = Play(again, o);
    EXPECT_EQ(fresh.code, 1);
    EXPECT_EQ(fresh.err, "s.jsonl:2: expected 7 got null for key \"sandbox.count\"\n");
}

TEST(ScenarioRunner, CommandLine) {
    TempDir dir;
    const std::string pass = dir.Write("pass.jsonl", kSandbox + "{\"frames\": 1}\n");
    const std::string fail = dir.Write("fail.jsonl", kSandbox + "{\"expect\": {\"x\": 1}}\n");
    const std::string bad = dir.Write("bad.jsonl", kSandbox + "{\"frames\": \"many\"}\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    };
    const Case cases[] = {
        {{pass}, 0, ""},
        {{"--dt", "0.02", "--width=720", "--height", "1280", pass}, 0, ""},
        {{pass, fail}, 1, "fail.jsonl:2: expected 1 got null"},
        {{fail, bad, pass}, 2, "bad.jsonl:2: frames wants"},
        {{}, 2, "no scenario file given"},
        {{"--speed", pass}, 2, "unknown option --speed"},
        {{"--dt", "0", pass}, 2, "--dt wants"},
        {{"--dt", "fast", pass}, 2, "--dt wants"},
        {{"--width", "0", pass}, 2, "--width wants"},
        {{"--store"}, 2, "--store needs a value"},
        {{(dir.path / "missing.jsonl").string()}, 2, "no such scenario file"},
        {{dir.path.string()}, 2, "no such scenario file"},
        {{"--store", dir.path.string(), "--fresh", pass}, 2, "is a folder"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunnerCommand(c.args, out, err), c.code) << err.str();
        EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    }

    std::ostringstream out, err;
    EXPECT_EQ(RunnerCommand({"--help"}, out, err), 0);
    for (const char* option : {"--store", "--fresh", "--width", "--height", "--dt", "--log"})
        EXPECT_NE(out.str().find(option), std::string::npos) << option;
}

// Each expectLog looks only at what was logged after the previous one.
TEST(ScenarioRunner, ExpectLogLooksAtTheLinesSinceThePreviousOne) {
    const std::string restored =
        "{\"scene\": \"game\"}\n{\"restart\": \"game\"}\n"
        "{\"expectLog\": \"1 itemından 1 adet var\"}\n";
    Played pass = Play(restored +
                       "{\"restart\": \"game\"}\n"
                       "{\"expectLog\": \"1 itemından 1 adet var\"}\n");
    EXPECT_EQ(pass.code, 0) << pass.err;
    EXPECT_EQ(pass.err, "");

    Played again = Play(restored +
                        "{\"frames\": 2}\n{\"expectLog\": \"1 itemından 1 adet var\"}\n"
                        "{\"frames\": 1}\n");
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err,
              "s.jsonl:5: expected a log line containing \"1 itemından 1 adet var\" since the "
              "expectLog on line 3; none of the 0 lines written since has it\n");

    Played never = Play("{\"scene\": \"game\"}\n{\"expectLog\": \"itemından\"}\n");
    EXPECT_EQ(never.code, 1);
    EXPECT_NE(never.err.find("s.jsonl:2: expected a log line containing \"itemından\" since the "
                             "start; none of the "),
              std::string::npos)
        << never.err;
}

TEST(ScenarioRunner, TheProgramExitsWithTheRunnersCode) {
    TempDir dir;
    const std::string fail =
        dir.Write("fail.jsonl", kSandbox + "{\"expect\": {\"sandbox.count\": 1}}\n");
    const std::string store = (dir.path / "s.prefs").string();
    const std::string command = std::string(QV_RUNNER_PATH) + " --store " + store + " --fresh " +
                                fail + " 2>" + (dir.path / "err.txt").string();
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream errFile(dir.path / "err.txt");
    std::string line;
    std::getline(errFile, line);
    EXPECT_EQ(line, fail + ":2: expected 1 got null for key \"sandbox.count\"");
}

}  // namespace
}  // namespace qv
