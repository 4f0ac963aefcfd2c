/*
 * Registers the members of three small component types and reads or calls them by name through a
 * ComponentRegistry. The fixture builds a scene in which one Holder has its references set and
 * another has none, so both outcomes can be read from the same fields. The later tests use a
 * registry of their own and AddEveryType, where a type's Register runs at the first lookup.
 * Register functions must name the owning class whenever the member's pointer type does not give
 * it.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Text.h"

namespace qv {

// A component holding one member of each kind a reader is chosen for.
class Holder : public Component {
    // The macro has to declare Register, because the class body does not and the definition
    // follows outside it.
    QV_COMPONENT(Holder)
  public:
    int count = 7;
    std::string name = "seven";
    Text* label = nullptr;
    Image* picture = nullptr;
    GameObject* panel = nullptr;
    Holder* other = nullptr;
    const Template* tile = nullptr;
    std::vector<GameObject*> rows;
    std::vector<int> numbers{1, 2};
    // Belongs to the class rather than to an object, so a test that changes it must put it back
    // for the tests that follow.
    static inline int shared = 3;
};

void Holder::Register(ComponentRegistry& r) {
    r.AddField("count", &Holder::count);
    r.AddField("name", &Holder::name);
    r.AddField("label", &Holder::label);
    r.AddField("picture", &Holder::picture);
    r.AddField("panel", &Holder::panel);
    r.AddField("other", &Holder::other);
    r.AddField("tile", &Holder::tile);
    r.AddField("rows", &Holder::rows);
    r.AddField("numbers", &Holder::numbers);
    // The address of a static member is a plain int*, which says nothing of its class, so the
    // owner is given explicitly.
    r.AddField<Holder>("shared", &Holder::shared);
}

// A component whose registered fields include one declared in its base.
class Derived : public Holder {
    QV_COMPONENT(Derived)
};

void Derived::Register(ComponentRegistry& r) {
    // count is declared in Holder, so &Derived::count has the type int Holder::*. Left to
    // deduction, the owner would be Holder and the field would land in the wrong list.
    r.AddField<Derived>("count", &Derived::count);
}

// A component that counts how often its type registered its members.
class Counted : public Component {
    QV_COMPONENT(Counted)
  public:
    static inline int registrations = 0;
    int taps = 0;
    void Tap() { ++taps; }
};

void Counted::Register(ComponentRegistry& r) {
    ++registrations;
    r.AddMethod<Counted>("Tap", &Counted::Tap);
    r.AddField("taps", &Counted::taps);
}

namespace {

struct RegistryFixture : ::testing::Test {
    // Must stay above engine, which is given its address: members are built in this order and
    // destroyed in reverse, so the log outlives the engine.
    Log log;
    Engine engine{Services{.log = &log}};
    ComponentRegistry registry;
    // Null until the scene's builder has run. The components belong to the scene's objects, and
    // nothing here deletes them.
    Holder* holder = nullptr;
    Holder* unset = nullptr;
    Derived* derived = nullptr;

    void SetUp() override {
        log.SetEcho(false);
        registry.AddComponent<Holder>();
        registry.AddComponent<Derived>();
        engine.RegisterScene(0, "fields", [this](Scene& s) {
            GameObject* root = s.CreateObject("Root");
            holder = root->AddComponent<Holder>();
            GameObject* label = s.CreateObject("Label", root);
            holder->label = label->AddComponent<Text>();
            holder->label->text = "Hello";
            GameObject* picture = s.CreateObject("Picture", root);
            holder->picture = picture->AddComponent<Image>();
            holder->picture->picture = "star";
            holder->panel = s.CreateObject("Panel", root);
            // Switched off so that the expected values contain an inactive object next to the
            // active ones.
            holder->panel->SetActive(false);
            holder->rows = {label, holder->panel};
            holder->tile = s.AddTemplate("tile", [](GameObject&) {});
            // Its references stay null for the test of unset fields, and it also serves as the
            // target of holder->other.
            unset = s.CreateObject("Unset")->AddComponent<Holder>();
            holder->other = unset;
            derived = s.CreateObject("Derived")->AddComponent<Derived>();
        });
        // A fatal failure in SetUp keeps the test body from running, so no test follows the null
        // pointers above.
        ASSERT_TRUE(engine.LoadScene("fields"));
        engine.Frame(0.0f);
    }
    // A failed read is reported but does not stop the test; the caller then compares against
    // whatever the failed Read left in v.
    Value Read(const Component& c, const char* field) {
        Value v;
        EXPECT_TRUE(registry.Read(c, field, v)) << field;
        return v;
    }
};

// The form in which a reference to an object reads. A reference to a Holder takes it too, under
// the name of the object it sits on: other reads as "Unset".
Value Object(const char* name, bool active) {
    return Value::Object{{"name", Value(name)}, {"active", Value(active)}};
}

TEST_F(RegistryFixture, EachMemberReadsAsItsTypeShowsIt) {
    struct Case {
        const char* field;
        Value expected;
    } cases[] = {
        {"count", Value(7)},
        {"name", Value("seven")},
        {"label", Value("Hello")},
        {"picture", Value::Object{{"picture", Value("star")}, {"enabled", true}, {"active", true}}},
        {"panel", Object("Panel", false)},
        {"other", Object("Unset", true)},
        {"tile", Value("tile")},
        {"rows", Value::List{Object("Label", true), Object("Panel", false)}},
        {"numbers", Value::List{Value(1), Value(2)}},
        {"shared", Value(3)},
    };
    // A Text reads as its text and a template as its name, while lists apply the element's own
    // form: rows becomes a list of objects and numbers a list of integers.
    for (const Case& c : cases) EXPECT_EQ(Read(*holder, c.field), c.expected) << c.field;
    Holder::shared = 4;
    EXPECT_EQ(Read(*holder, "shared"), Value(4));
    Holder::shared = 3;
}

TEST_F(RegistryFixture, UnsetReferencesReadNullAndUnknownNamesFail) {
    for (const char* field : {"label", "picture", "panel", "other", "tile"})
        EXPECT_EQ(Read(*unset, field), Value(nullptr)) << field;
    Value v;
    // An unknown field gives false, which sets it apart from a known field that reads null.
    EXPECT_FALSE(registry.Read(*holder, "missing", v));
}

TEST_F(RegistryFixture, ABaseMemberRegistersUnderTheNamedOwner) {
    derived->count = 11;
    EXPECT_EQ(Read(*derived, "count"), Value(11));
    // Only the owner got it; the base kept its own list.
    EXPECT_EQ(registry.FieldNames("Derived"), std::vector<std::string>{"count"});
    EXPECT_EQ(registry.FieldNames("Holder").size(), 10u);
}

TEST_F(RegistryFixture, AddedComponentsAreKnownEvenWithoutFields) {
    EXPECT_TRUE(registry.Knows("Holder"));
    EXPECT_TRUE(registry.Knows("Derived"));
    // The scene does hold a Text component, but this registry was never told of the type: using a
    // type does not register it.
    EXPECT_FALSE(registry.Knows("Text"));
}

TEST(ComponentTypes, ATypeRegistersItsMembersOnceWhenFirstLookedUp) {
    ComponentRegistry registry;
    // The counter is static and other tests in the same process may have raised it already, so
    // only the difference counts. It is 0 after AddEveryType and 1 after the first lookup, and the
    // call, the read and the listing do not raise it again.
    const int before = Counted::registrations;
    registry.AddEveryType();
    EXPECT_EQ(Counted::registrations, before);
    EXPECT_TRUE(registry.HasMethod("Counted", "Tap"));
    Counted c;
    EXPECT_TRUE(registry.Call(c, "Tap", Arg{}));
    Value v;
    EXPECT_TRUE(registry.Read(c, "taps", v));
    EXPECT_EQ(v, Value(1));
    EXPECT_EQ(registry.FieldNames("Counted"), std::vector<std::string>{"taps"});
    EXPECT_EQ(Counted::registrations, before + 1);
}

// No list names the types: each enlists itself from its class, the engine's as the tests' own.
TEST(ComponentTypes, EachTypeEnlistsItselfOnceUnderItsOwnName) {
    ComponentRegistry registry;
    EXPECT_FALSE(registry.Knows("Holder"));
    registry.AddEveryType();
    for (const char* type : {"Holder", "Derived", "Text", "ScrollView"})
        EXPECT_TRUE(registry.Knows(type)) << type;
    EXPECT_EQ(registry.FieldNames("Holder").size(), 10u);
    // Two classes under one name would share one list of fields and read each other's members;
    // this program holds the engine's, the game's, the sandbox's and the tests' classes.
    EXPECT_EQ(ComponentRegistry::NameClashes(), std::vector<std::string>{});
}

}  // namespace
}  // namespace qv
