#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/DrawList.h"
#include "platform/Math.h"
#include "platform/present/ArtBook.h"
#include "platform/present/DrawListPainter.h"
#include "platform/present/FrameDamage.h"
#include "platform/present/Letterbox.h"

namespace qv {

class Resources;

// Paints the engine's draw list on the page's canvas with Canvas2D. Every picture, gradient
// and text is made once per size and colour as a bitmap in the page (the item tiles with the
// browser's own emoji, the same look as the desktop's) and then only copied; texts are packed
// into a few shared atlas pages. A frame becomes one list of numbers handed to the page in one
// call: the whole canvas, or only the damaged rectangles of a frame painted over the last.
// Texts that cannot show yet (under the loading cover) are not made for the frame; they are
// made a few at a time within a small budget of each frame, so the cover's going does not
// make them all at once. While frames keep a leading run of commands (the backdrop and the
// panels under the moving runners), a picture of that run is kept in a canvas of its own, and
// a damaged rectangle is one copy from it plus the commands above.
class CanvasPainter : public DrawListPainter {
  public:
    struct Stats {
        std::uint64_t bitmapsMade = 0;     // since start
        std::uint64_t framesPainted = 0;   // handed to the canvas
        std::uint64_t framesSkipped = 0;   // equal to the last one painted
        std::uint64_t framesPartial = 0;   // of the painted, those painted only where damaged
        std::uint64_t framesHeldBack = 0;  // not painted: bitmaps were left to make
        std::uint64_t keptMade = 0;        // pictures of the first commands kept
        std::uint64_t framesOverKept = 0;  // partial frames painted over one
        bool lastOverKept = false;         // the last frame painted was one of them
        std::size_t bitmapsKept = 0;
        int smallestText = 0;  // device pixels: the smallest text of the last painted frame
        std::string smallestTextString;
    };

    void SetArt(ArtBook art);
    void SetPictures(const Resources* resources) { resources_ = resources; }
    // The canvas's backing size in device pixels, and what of it the system covers.
    void SetOutputSize(int width, int height, Letterbox::Insets safe = {});
    const Letterbox& letterbox() const { return box_; }

    // One frame: Begin, one or more lists (the game, then overlays), End paints.
    void Begin();
    void Add(const DrawList& list);
    void End();
    // A frame painted over the last one: only the damaged canvas rectangles of `list` are
    // painted, over the kept picture of its first commands where there is one.
    void PaintDamage(const DrawList& list, const FrameDamage& damage);
    // A frame painted whole for another reason than its damage (a resize, an overlay): the
    // kept picture is let go.
    void ForgetKept();
    // The time (emscripten_get_now) until which a frame may make new bitmaps; with
    // `atLeastOne` it makes one even after it. A frame that needs more (a scene's first, the
    // loading cover's going) is not painted: the canvas keeps the last picture, and the
    // bitmaps made so far are drawn once (so the page does not first draw them in the frame
    // that shows them) and wait for the next frame, which makes more. Infinity: no limit.
    // With `paintApart`, a frame whose bitmaps took it past the deadline is held back too,
    // and painted in the next.
    void SetMakeDeadline(double untilMs, bool atLeastOne, bool paintApart = false);
    // Whether the last Begin..End or PaintDamage was held back so.
    bool heldBack() const { return heldBack_; }
    // A frame with nothing new to paint (hidden texts are still made, within the budget).
    void Skip();
    // Whether the canvas changed size (and was cleared) since the last paint.
    bool sizeChanged() const { return sizeChanged_; }
    // Texts waiting to be made while nothing shows them.
    std::size_t pendingTexts() const { return pending_.size(); }

    // A text's width in canvas pixels, as it is drawn at `size`.
    float MeasureText(std::string_view text, float size);

    Stats stats() const;

  private:
    struct Bitmap {
        int id;
        float width;  // texts: measured width in pixels
        std::uint64_t lastUsed;
        std::uint64_t revision;  // pictures with pixels: the resource revision it holds
        int partsLeft = 0;       // made in parts (a backdrop): parts still to make
        int strips = 1;          // a backdrop: bitmaps id.. of bands of it, top to bottom
    };

    void ClipTo(Rect r);
    bool Clip(Rect r) override;
    bool SolidPicture(std::string_view name) const override;
    void Hidden(const DrawCommand& cmd, Rect clip) override;
    void Kept(Rect area) override;
    // The kept picture: let go when its commands changed, made once they have held a while.
    void UpdateKept(const DrawList& list, const FrameDamage& damage);
    bool KeptStale() const;
    // Makes waiting texts until the frame's budget is spent.
    void MakePending();
    void StartBudget();
    // At a frame's end: true (and the frame dropped) when bitmaps were left to make.
    bool HoldBack();
    // Whether this frame's budget is spent, so the next bitmap waits for a later frame.
    bool OutOfTime();
    void Fill(Rect r, Color c) override;
    void Picture(Rect r, std::string_view name, Color tint) override;
    void Gradient(Rect r, Color top, Color bottom) override;
    void Text(Rect r, std::string_view text, float size, Color c, TextAlign align,
              int caret) override;
    void CopyBitmap(int id, float x, float y, float w, float h, float alpha);
    // Makes the rest of a bitmap made in parts, within the frame's budget; false while
    // parts are left (the frame then waits for them).
    bool MadeWhole(Bitmap& b);
    // A bitmap in bands: each band copied to its place.
    void CopyStrips(const Bitmap& b, const PixelRect& p, float alpha);
    static void Drop(const Bitmap& b);
    // The text's bitmap at `px`, made when first asked.
    const Bitmap& TextBitmap(std::string_view text, int px, Color c);
    float Measure(std::string_view text, int px);
    std::vector<std::string> Wrap(std::string_view text, float width, int px);
    Bitmap* Find(const std::string& key);
    Bitmap& Keep(const std::string& key, float width);
    void Evict();

    ArtBook art_;
    const Resources* resources_ = nullptr;
    Letterbox box_ = Letterbox::Fit(1080, 1920);
    std::vector<float> ops_;
    bool sizeChanged_ = true;
    struct Box {
        int x0, y0, x1, y1;
    };
    Box area_{0, 0, 1 << 30, 1 << 30};  // output pixels the clips stay within this time
    bool dryRun_ = false;               // making bitmaps only: nothing goes to ops_
    double makeDeadline_ = std::numeric_limits<double>::infinity();
    bool makeOne_ = true;       // at least one bitmap, whatever the time
    bool paintApart_ = false;   // a frame past its deadline is painted in the next
    bool madeOne_ = false;      // this frame made one
    bool budgeted_ = false;     // a frame being painted with a deadline
    std::vector<int> madeIds_;  // the bitmaps this frame made
    bool missing_ = false;      // it left bitmaps to make
    bool heldBack_ = false;
    std::size_t pendingAtStart_ = 0;
    struct PendingText {
        Rect rect;
        std::string text;
        float size;
        Color color;
        TextAlign align;
    };
    std::vector<PendingText> pending_;
    // The kept picture of the first keptVisible_ visible commands (0: none), and the own
    // pictures in it with the revision it holds.
    std::size_t keptVisible_ = 0;
    std::size_t keptCommands_ = 0;  // this frame's list: where those commands end
    std::size_t keptRun_ = 0;       // partial frames in a row without a kept picture
    std::size_t keptLeast_ = 0;     // the fewest unchanged visible commands in that run
    bool keeping_ = false;          // painting the kept picture
    std::vector<std::pair<std::string, std::uint64_t>> keptOwn_;
    std::size_t areaOp_ = 0;   // where this rectangle's area op is in ops_
    bool usedKept_ = false;    // this frame copied from the kept picture
    Box keptBox_{0, 0, 0, 0};  // the output pixels the kept picture holds
    Box seen_{0, 0, 0, 0};     // those damaged while waiting for it
    std::unordered_map<std::string, Bitmap> bitmaps_;
    std::unordered_map<std::string, std::vector<std::string>> wrapped_;
    std::string key_;                                  // reused
    std::unordered_map<std::string, int> tintCounts_;  // colours made so far, by picture
    int nextId_ = 1;
    std::uint64_t frame_ = 0;
    int frameSmallestText_ = 0;  // this frame's so far; 0: none yet
    std::string frameSmallestTextString_;
    Stats stats_;
};

}  // namespace qv
