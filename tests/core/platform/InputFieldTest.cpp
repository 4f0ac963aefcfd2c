/*
 * Exercises text entry at two levels: editing calls made straight on a field, and focus won or
 * lost through pointer presses sent to the engine. Text is held as UTF-8, so the tests keep apart
 * characters, which the limit counts, and bytes, which the caret counts. Each test builds its own
 * FieldScene, whose constructor has already run one frame, so the two fields exist before the test
 * touches them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Log.h"
#include "platform/PrefStore.h"
#include "platform/Resources.h"
#include "platform/Scene.h"

namespace qv {
namespace {

// Two fields one above the other, with the services their engine needs. The scene callback
// captures this, so a FieldScene has to stay where it was built.
struct FieldScene {
    PrefStore prefs;
    Device device;
    Resources resources;
    Log log;
    ComponentRegistry registry;
    // Declared after the services whose addresses it takes: members are destroyed in reverse
    // order, so the engine goes before them.
    Engine engine{Services{&prefs, &device, &resources, &log, &registry}};
    InputField* field = nullptr;
    InputField* other = nullptr;
    // Counts the ends of editing on the first field only; the other has no handler.
    int ended = 0;

    FieldScene() {
        log.SetEcho(false);
        engine.RegisterScene(0, "s", [this](Scene& s) {
            GameObject* a = s.CreateObject("Name");
            a->rect.size = {600, 120};
            a->rect.position = {0, -300};
            field = a->AddComponent<InputField>();
            field->characterLimit = 5;
            field->onEndEdit = [this] { ++ended; };
            GameObject* b = s.CreateObject("Other");
            b->rect.size = {600, 120};
            b->rect.position = {0, 300};
            other = b->AddComponent<InputField>();
        });
        engine.LoadScene(0);
        // LoadScene leaves the switch pending; this frame carries it out.
        engine.Frame(0.016f);
    }
    // Press and release each get a frame of their own, so the engine handles them one after the
    // other.
    void Tap(Vec2 p) {
        engine.PointerPress(p);
        engine.Frame(0.016f);
        engine.PointerRelease();
        engine.Frame(0.016f);
    }
};

TEST(InputField, TypesWholeCharactersUpToItsLimit) {
    FieldScene s;
    InputField& f = *s.field;
    f.Type("a\x01\n\xC3\xA9\xff\xE2\x82\xAC");  // a, control characters, é, a stray byte, €
    EXPECT_EQ(f.text, "a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(f.Characters(), 3u);
    // The field holds three characters already, so the emoji is the fourth and x the fifth; y and
    // z are dropped.
    f.Type("\xF0\x9F\x98\x80xyz");  // an emoji and three more: the limit of five stops at x
    EXPECT_EQ(f.Characters(), 5u);
    EXPECT_EQ(f.text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80x");
    f.Type("\xE2\x82");  // half a character: nothing
    EXPECT_EQ(f.Characters(), 5u);
}

TEST(InputField, EditsAtTheCaret) {
    FieldScene s;
    InputField& f = *s.field;
    // Zero lifts the limit: the paste below takes the text to ten characters.
    f.characterLimit = 0;
    f.SetText("ab\xC3\xA9");
    // Three characters but four bytes, since é takes two.
    EXPECT_EQ(f.caret(), 4u);
    f.CaretLeft();  // over é, both bytes
    EXPECT_EQ(f.caret(), 2u);
    f.Type("X");
    EXPECT_EQ(f.text, "abX\xC3\xA9");
    f.Delete();
    EXPECT_EQ(f.text, "abX");
    // From "abX", Delete at the start leaves "bX"; the caret then steps over b, and Backspace
    // removes it.
    f.CaretHome();
    f.Delete();
    f.CaretRight();
    f.Backspace();
    EXPECT_EQ(f.text, "X");
    f.CaretEnd();
    // Paste turns each line break character into a space, so "\r\n" gives two, whereas Type drops
    // control characters.
    f.Paste("one\ntwo\r\n");
    EXPECT_EQ(f.text, "Xone two  ");
    f.Backspace();
    f.CaretHome();
    f.Backspace();  // nothing before the caret
    EXPECT_EQ(f.text, "Xone two ");
}

// A tap focuses the field and routes typing to it; a press anywhere else, or another field,
// ends the editing.
TEST(InputField, FocusFollowsTheFinger) {
    FieldScene s;
    const Vec2 name = s.field->gameObject().WorldRect().Centre();
    const Vec2 other = s.other->gameObject().WorldRect().Centre();
    EXPECT_EQ(s.engine.textFocus(), nullptr);
    s.Tap(name);
    EXPECT_TRUE(s.field->focused());
    EXPECT_EQ(s.engine.textFocus(), s.field);
    s.Tap(other);
    EXPECT_FALSE(s.field->focused());
    EXPECT_EQ(s.ended, 1);
    EXPECT_EQ(s.engine.textFocus(), s.other);
    // A point on neither field, so the press only takes the focus away.
    s.Tap({20, 960});
    EXPECT_EQ(s.engine.textFocus(), nullptr);
    s.Tap(name);
    s.field->gameObject().SetActive(false);  // a hidden field stops editing
    EXPECT_EQ(s.engine.textFocus(), nullptr);
    EXPECT_EQ(s.ended, 2);
}

// Return ends the editing first, then sends; a field not being edited sends nothing.
TEST(InputField, SubmitEndsTheEditingThenSends) {
    FieldScene s;
    std::vector<std::string> order;
    s.field->onEndEdit = [&] { order.push_back("end"); };
    s.field->onSubmit = [&] {
        // Looks at the focus at the moment of sending: a field still being edited would record the
        // other text and fail the comparison below.
        order.push_back(s.field->focused() || s.engine.textFocus() ? "send while editing" : "send");
    };
    s.field->Submit();
    EXPECT_TRUE(order.empty());
    s.Tap(s.field->gameObject().WorldRect().Centre());
    s.field->Submit();
    EXPECT_EQ(order, (std::vector<std::string>{"end", "send"}));
    EXPECT_EQ(s.engine.textFocus(), nullptr);
}

}  // namespace
}  // namespace qv
