#pragma once

#include "platform/Math.h"

namespace qv::game {

// The screen, top to bottom, in canvas pixels: the top bar, the track, the lane's count and
// income, the board, the bottom bar with the discard area, the shop and share buttons.
constexpr Rect kTopBar{0, 0, 1080, 132};
constexpr Rect kTrackArea{20, 140, 1040, 560};
constexpr Rect kLaneRow{20, 704, 1040, 112};
constexpr Rect kBottomBar{0, 1730, 1080, 190};

// One era background per level of the level tables.
constexpr int kEraBackgrounds = 13;
// Item pictures are named by kind, "1" up to the video gift.
constexpr int kItemPictures = 56;

// Slot indices run up to 14 (15 slots at most); per-slot scene data covers them all.
constexpr int kMaxSlots = 15;

// The least a touch target takes touches in, each way: 44 CSS pixels on a phone 390 pixels
// across, where one canvas pixel is 0.361 of them.
constexpr float kMinTouch = 122.0f;

// The least size a label is drawn at: 12 CSS pixels on a phone 390 pixels across.
constexpr float kMinLabel = 34.0f;

// Trigger layers. The carried item's sensor meets only the places that take a dropped item;
// runners meet only the pay point, so a runner passing under the finger never spoils a drop.
constexpr unsigned kDropLayer = 1u << 0;
constexpr unsigned kTrackLayer = 1u << 1;

// Board cells: three columns of square slots, up to five rows. Inside each, the drop zone:
// the carried picture's sensor (a square of kSensorSide) can only reach a slot's zone once the
// finger is inside that slot, so leaving the previous slot, which clears "BackkCome", always
// comes before entering the next zone.
constexpr int kColumns = 3;
constexpr Vec2 kSlotCell{172.0f, 172.0f};
constexpr float kSlotGap = 10.0f;
constexpr float kBoardWidth = kColumns * kSlotCell.x + (kColumns - 1) * kSlotGap;
constexpr Rect kBoardArea{(1080.0f - kBoardWidth) * 0.5f, kLaneRow.y + kLaneRow.h + 6.0f,
                          kBoardWidth, 5 * kSlotCell.y + 4 * kSlotGap};
constexpr float kPictureInset = 9.0f;  // the item tile fills the rest of the slot
constexpr float kSensorSide = 20.0f;
constexpr float kDropZoneInset = 15.0f;
static_assert(kDropZoneInset > kSensorSide / 2.0f);
static_assert(kBoardArea.y + kBoardArea.h <= kBottomBar.y);

// Rounded shapes are white pictures that an image's colour paints (plain fills headless).
constexpr const char* kRound = "ui-round-24";
constexpr const char* kRoundLarge = "ui-round-40";
constexpr const char* kPill = "ui-pill";

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBar{10, 14, 28, 200};
// The top and bottom bars are solid: on a tall phone they grow over the backdrop's pictures,
// which would show through a see-through bar. The shop's cover over the money matches them.
constexpr Color kBarFace{10, 14, 28, 255};
constexpr Color kMoney{255, 214, 92, 255};
constexpr Color kCaption{176, 188, 214, 255};
constexpr Color kBadge{10, 14, 28, 180};
constexpr Color kTrackGround{58, 122, 70, 240};
constexpr Color kTrackLoop{172, 124, 80, 255};
constexpr Color kInfield{86, 152, 88, 255};
constexpr Color kSlotTile{14, 22, 44, 165};
constexpr Color kMergeHint{255, 206, 64, 255};
constexpr Color kLockedTint{120, 120, 130, 210};
constexpr Color kLabelDark{34, 38, 52, 255};
constexpr Color kButton{58, 116, 222, 255};
constexpr Color kShare{120, 88, 210, 255};
constexpr Color kTrash{204, 70, 72, 255};
constexpr Color kSkip{255, 190, 56, 255};
constexpr Color kPanel{16, 20, 36, 242};
constexpr Color kLaneFull{214, 84, 64, 245};
constexpr Color kNotice{150, 40, 36, 240};
constexpr Color kClear{0, 0, 0, 0};

}  // namespace qv::game
