/*
 * Finds the parts of the view that differ between one draw list and the next, so that only those
 * need repainting. Update has Collect list the commands that can show, trims the equal start and
 * end, lets Diff find the entries added or removed between them and Merge join their bounds into a
 * few rectangles. Keep then stores this frame, with its own copy of the texts, as the base for the
 * next Update. With no valid base, too many edits or too large an area, the answer is the whole
 * view.
 */
#include "platform/present/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/Engine.h"

namespace qv {

namespace {

// Longer edits than this between two frames: most of the screen changed anyway.
constexpr int kMaxEdits = 256;
constexpr Rect kCanvas{0.0f, 0.0f, Engine::kCanvasWidth, Engine::kCanvasHeight};
// As far as a tall screen may show above and below the layout.
constexpr Rect kReach{0.0f, -4.0f * Engine::kCanvasHeight, Engine::kCanvasWidth,
                      9.0f * Engine::kCanvasHeight};

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

float Area(const Rect& r) {
    return r.w * r.h;
}

bool Empty(const Rect& r) {
    // Written as a negation so that a NaN size counts as empty too.
    return !(r.w > 0.0f && r.h > 0.0f);
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h);
}

// A quick first sieve for Same: differing hashes settle it, equal ones still have their fields
// compared.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void Byte(std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    }
    void Bytes(std::string_view s) {
        for (char c : s) Byte(static_cast<std::uint8_t>(c));
        // Ends each string, so that "ab" and "c" do not hash like "a" and "bc".
        Byte(0xFF);
    }
    void Word(std::uint32_t w) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    // Hashes the bits, so 0.0 and -0.0 count as different although == calls them equal. That costs
    // a repaint at most.
    void Float(float f) {
        std::uint32_t w = 0;
        std::memcpy(&w, &f, sizeof w);  // the browser's standard library has no bit_cast
        Word(w);
    }
    void Box(const Rect& r) {
        Float(r.x);
        Float(r.y);
        Float(r.w);
        Float(r.h);
    }
    void Colour(Color c) {
        // Alpha is widened first, as shifting it by 24 as an int could reach the sign bit.
        Word(c.r | (c.g << 8) | (c.b << 16) | (static_cast<std::uint32_t>(c.a) << 24));
    }
};

}  // namespace

// The result may be larger than what is painted but must not be smaller: pixels outside it would
// keep the last frame's picture, and DrawListPainter would skip commands that do show.
Rect FrameDamage::Bounds(const DrawCommand& cmd, Rect clip) {
    Rect r = cmd.rect;
    if (cmd.kind == DrawCommand::Kind::Clip) return {};
    // Wholly transparent: painters draw nothing.
    if (cmd.color.a == 0 && (cmd.kind != DrawCommand::Kind::Gradient || cmd.color2.a == 0))
        return {};
    if (cmd.kind == DrawCommand::Kind::Text) {
        if (cmd.text.empty() && cmd.caret < 0) return {};
        // A line is centred on its box and about 1.2 sizes tall. It shrinks to fit a narrow
        // box, but only down to a smallest size; no glyph is wider than a size per byte.
        const float size = std::max(cmd.fontSize, 0.0f);
        // A size of 20 in a box 10 high gives max(5, 16) = 16, so bounds 32 high about the box's
        // middle.
        const float half = std::max(r.h * 0.5f, size * 0.8f);
        const float cy = r.y + r.h * 0.5f;
        r.y = cy - half;
        r.h = 2.0f * half;
        // Ten bytes at size 20 are taken as 220 wide, whatever the font makes of them.
        const float line = std::min(static_cast<float>(cmd.text.size() + 1) * size, kCanvas.w);
        if (r.w < 1.0f) {
            r.x = kCanvas.x;
            r.w = kCanvas.w;
        } else if (line > r.w) {
            // In a box from 100 to 220 a line of 220 spans 50 to 270 when centred, 100 to 320 from
            // the left and 0 to 220 from the right.
            float x = r.x + (r.w - line) * 0.5f;
            if (cmd.align == TextAlign::Left) x = r.x;
            if (cmd.align == TextAlign::Right) x = r.x + r.w - line;
            r = Union(r, {x, r.y, line, r.h});
        }
        r.x -= size * 0.25f;
        r.w += size * 0.5f;
    }
    // The margin is added before clipping, so it cannot reach past the clip.
    r = {r.x - kMargin, r.y - kMargin, r.w + 2.0f * kMargin, r.h + 2.0f * kMargin};
    return Intersect(Intersect(r, clip), kReach);
}

void FrameDamage::SetView(Rect view) {
    if (SameRect(view, view_)) return;
    view_ = view;
    // The kept entries were clipped to the old view, so the next Update starts afresh and answers
    // Full.
    valid_ = false;
}

bool FrameDamage::Same(const Entry& a, const Entry& b) {
    const DrawCommand& x = a.cmd;
    const DrawCommand& y = b.cmd;
    // Bounds need no comparing, as they follow from the command and its clip.
    return a.hash == b.hash && x.kind == y.kind && SameRect(x.rect, y.rect) &&
           SameRect(a.clip, b.clip) && x.color == y.color && x.color2 == y.color2 &&
           x.fontSize == y.fontSize && x.align == y.align && x.caret == y.caret &&
           x.picture == y.picture && x.text == y.text;
}

void FrameDamage::Collect(const DrawList& list, std::vector<Entry>& out) const {
    out.clear();
    Rect clip = view_;
    const auto& commands = list.commands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& cmd = commands[i];
        if (cmd.kind == DrawCommand::Kind::Clip) {
            // A clip that is not finite becomes empty and hides what follows until the next Clip
            // command.
            clip = Finite(cmd.rect) ? Intersect(cmd.rect, view_) : Rect{};
            continue;
        }
        if (Empty(clip)) continue;
        // A command that paints nowhere cannot change a pixel, whatever it holds.
        const Rect bounds = Finite(cmd.rect) ? Bounds(cmd, clip) : Rect{};
        if (Empty(bounds)) continue;
        Hasher h;
        h.Byte(static_cast<std::uint8_t>(cmd.kind));
        h.Box(cmd.rect);
        // The clip is hashed as well, since the same command under another clip paints other
        // pixels.
        h.Box(clip);
        h.Colour(cmd.color);
        h.Colour(cmd.color2);
        h.Float(cmd.fontSize);
        h.Byte(static_cast<std::uint8_t>(cmd.align));
        h.Word(static_cast<std::uint32_t>(cmd.caret));
        h.Bytes(cmd.picture);
        h.Bytes(cmd.text);
        out.push_back({cmd, clip, bounds, h.h, i});
    }
}

FrameDamage::Kind FrameDamage::Update(const DrawList& list) {
    Collect(list, now_);
    rects_.clear();
    // Full stands unless the comparison below shows that less will do.
    kind_ = Kind::Full;
    unchanged_ = 0;
    listSize_ = list.commands().size();
    if (valid_) {
        // The unchanged ends (the backdrop first, the overlays last) need no search.
        std::size_t begin = 0;
        const std::size_t shorter = std::min(last_.size(), now_.size());
        while (begin < shorter && Same(last_[begin], now_[begin])) ++begin;
        unchanged_ = begin;
        std::size_t endOld = last_.size(), endNew = now_.size();
        // Stopping at begin keeps one entry from being matched from both ends: from A A to A,
        // begin is 1 and one old entry is left over as removed.
        while (endOld > begin && endNew > begin && Same(last_[endOld - 1], now_[endNew - 1])) {
            --endOld;
            --endNew;
        }
        if (Diff(begin, endOld, endNew)) {
            Merge();
            float area = 0.0f;
            for (const Rect& r : rects_) area += Area(r);
            if (rects_.empty())
                kind_ = Kind::None;
            else if (area <= kFullShare * Area(view_))
                kind_ = Kind::Partial;
        }
    }
    if (kind_ == Kind::Full) {
        rects_.clear();
        rects_.push_back(view_);
    }
    // Comes last, because it replaces the frame that Diff compares with.
    Keep();
    return kind_;
}

// Myers' shortest edit search: v holds, for each diagonal k = x - y, how far into the old entries
// d edits can get. Once both ends are reached, the walk back through trace_ names each edit. An
// entry that only changed its place in the order counts as removed and added.
bool FrameDamage::Diff(std::size_t begin, std::size_t endOld, std::size_t endNew) {
    const Entry* a = last_.data() + begin;
    const Entry* b = now_.data() + begin;
    const int n = static_cast<int>(endOld - begin), m = static_cast<int>(endNew - begin);
    if (n == 0 || m == 0) {
        for (int i = 0; i < n; ++i) Damage(a[i].bounds);
        for (int j = 0; j < m; ++j) Damage(b[j].bounds);
        return true;
    }
    const int most = std::min(n + m, kMaxEdits);
    // k runs from -most to most and its neighbours one further: with most = 2, offset 3 and width
    // 7 put -3 to 3 on indices 0 to 6.
    const int offset = most + 1, width = 2 * most + 3;
    // trace_ row d: the furthest reach on each diagonal before edit d.
    trace_.assign(static_cast<std::size_t>(width), 0);
    std::vector<int> v(static_cast<std::size_t>(width), 0);
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        // The zeros assigned above serve as row 0, so row d starts at d * width.
        if (d > 0) trace_.insert(trace_.end(), v.begin(), v.end());
        for (int k = -d; k <= d; k += 2) {
            // Comes either from k + 1 by adding a new entry, where x stays, or from k - 1 by
            // removing an old one, where x grows by one, whichever gets further.
            int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                        ? v[offset + k + 1]
                        : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && Same(a[x], b[y])) ++x, ++y;
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    // More than `most` edits would be needed; Update then keeps Full.
    if (found < 0) return false;
    int x = n, y = m;
    for (int d = found; d > 0; --d) {
        const int* row = trace_.data() + static_cast<std::size_t>(d) * width;
        const int k = x - y;
        // Must make the same choice as the search above, on the values saved before edit d, or the
        // walk would leave the path found.
        const int prevK =
            (k == -d || (k != d && row[offset + k - 1] < row[offset + k + 1])) ? k + 1 : k - 1;
        const int prevX = row[offset + prevK], prevY = prevX - prevK;
        while (x > prevX && y > prevY) --x, --y;
        if (x == prevX)
            Damage(b[y - 1].bounds);  // in this frame only
        else
            Damage(a[x - 1].bounds);  // in the last frame only
        x = prevX;
        y = prevY;
    }
    return true;
}

void FrameDamage::Damage(const Rect& r) {
    if (!Empty(r)) rects_.push_back(r);
}

void FrameDamage::Merge() {
    // Rectangles that overlap, or whose union costs no more than the two, become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                // Two 10 by 10 squares side by side have a union of 200, no more than both, and
                // join. Touching only at a corner their union is 400, and they stay apart.
                const Rect u = Union(rects_[i], rects_[j]);
                if (Area(u) <= Area(rects_[i]) + Area(rects_[j]) ||
                    !Empty(Intersect(rects_[i], rects_[j]))) {
                    rects_[i] = u;
                    rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    // The loop goes on at i + 1, as the grown rectangle may now meet ones already
                    // passed over; the outer loop repeats for those before i.
                    j = i;
                }
            }
    }
    // Then the pair whose union wastes least, until few are left.
    while (rects_.size() > kMaxRects) {
        std::size_t bi = 0, bj = 1;
        float best = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < rects_.size(); ++i)
            for (std::size_t j = i + 1; j < rects_.size(); ++j) {
                const float waste =
                    Area(Union(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
                if (waste < best) best = waste, bi = i, bj = j;
            }
        rects_[bi] = Union(rects_[bi], rects_[bj]);
        // bj is always above bi, so the erase does not move the union just stored.
        rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(bj));
    }
}

void FrameDamage::Keep() {
    // The views of this frame's list die with it: the kept entries point into text_.
    std::size_t bytes = 0;
    for (const Entry& e : now_) bytes += e.cmd.text.size() + e.cmd.picture.size();
    // Two buffers take turns; never a small one, whose bytes would move with a swap.
    std::string& text = spare_;
    text.clear();
    // Room for every byte up front: if the string grew while being filled, the views already set
    // would point into freed storage.
    text.reserve(std::max<std::size_t>(bytes, 256));
    for (Entry& e : now_) {
        const std::size_t t = text.size();
        text.append(e.cmd.text);
        const std::size_t p = text.size();
        text.append(e.cmd.picture);
        // Each view is moved from the list's text to the copy just appended, with the same length.
        e.cmd.text = std::string_view(text).substr(t, e.cmd.text.size());
        e.cmd.picture = std::string_view(text).substr(p, e.cmd.picture.size());
    }
    // The swap trades the buffers without moving their bytes, so the views stay good. text_ and
    // last_ must change together, as the entries in last_ point into text_.
    text_.swap(spare_);
    last_.swap(now_);
    valid_ = true;
}

}  // namespace qv
