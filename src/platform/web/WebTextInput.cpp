/*
 * Carries text between the page's input and the field being edited. Page events queue up until
 * Apply feeds them to the field, text before keys, so that a submit sees the latest text. Follow
 * then shows, moves or hides the input, and records which object it lies over; the next Apply uses
 * that to drop events meant for another field.
 */
#include "platform/web/WebTextInput.h"

#include <algorithm>
#include <utility>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/present/Letterbox.h"

extern "C" {
void qv_web_text_show(float x, float y, float w, float h, const char* text, int caret, int reset,
                      const char* label);
void qv_web_text_hide();
}

namespace qv {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx.
bool Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The field's caret counts bytes and the page's counts characters: after "éa" the byte caret is 3
// and this returns 2.
int CharactersBefore(const InputField& f) {
    int n = 0;
    for (std::size_t i = 0; i < f.caret() && i < f.text.size(); ++i) n += !Continuation(f.text[i]);
    return n;
}

void Show(const Rect& r, const InputField& f, bool reset) {
    qv_web_text_show(r.x, r.y, r.w, r.h, f.text.c_str(), CharactersBefore(f), reset ? 1 : 0,
                     f.placeholder.c_str());
}

}  // namespace

void WebTextInput::OnInput(std::string value, int caretCharacters) {
    typed_.push_back({std::move(value), caretCharacters});
}

void WebTextInput::OnKey(Key key) {
    keys_.push_back(key);
}

bool WebTextInput::FieldAt(const Engine& engine, Vec2 canvas) {
    for (GameObject* o = engine.HitTest(canvas); o; o = o->parent())
        if (o->GetComponent<InputField>()) return true;
    return false;
}

void WebTextInput::Apply(Engine& engine) {
    InputField* f = engine.textFocus();
    if (!f || f->gameObject().id() != over_) {
        typed_.clear();
        keys_.clear();
        return;
    }
    if (!typed_.empty()) {
        const Typed latest = std::move(typed_.back());
        typed_.clear();
        f->SetText({});
        f->Type(latest.value);
        int after = 0;
        for (const char c : f->text) after += !Continuation(c);
        // Steps back from the end of the text: with 5 characters taken and a caret of 2, three
        // steps. A caret past the shortened text stays at the end.
        for (int k = std::max(0, latest.caret); k < after; ++k) f->CaretLeft();
        if (f->text != latest.value) Show(rect_, *f, true);
    }
    for (const Key key : std::exchange(keys_, {})) {
        if (key == Key::Submit)
            f->Submit();
        else
            f->EndEdit();
        // Submitting or ending may close the edit or move the focus, and the remaining keys were
        // meant for this field.
        if (engine.textFocus() != f) break;
    }
}

void WebTextInput::Follow(Engine& engine, const Letterbox& box, bool hidden) {
    InputField* f = engine.textFocus();
    if (!f || hidden) {
        if (over_) qv_web_text_hide();
        // Zero marks the input as not shown: the page is told to hide it once, and the next field
        // counts as fresh.
        over_ = 0;
        return;
    }
    const Rect r = box.ToScreen(f->gameObject().WorldRect());
    const bool fresh = f->gameObject().id() != over_;
    if (!fresh && r.x == rect_.x && r.y == rect_.y && r.w == rect_.w && r.h == rect_.h) return;
    over_ = f->gameObject().id();
    rect_ = r;
    Show(r, *f, fresh);
}

}  // namespace qv
