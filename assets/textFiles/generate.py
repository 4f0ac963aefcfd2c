#!/usr/bin/env python3
"""Writes the built-in text tables of Quorvane and checks them.

    python3 generate.py          write every table next to this script
    python3 generate.py --check  compare the committed tables with a fresh run, check the
                                 numeric limits and play a simulated player

The curves, the names and the level texts all live here so that a retune is one edit and
one run. README.md next to this script explains the numbers.
"""

import math
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))

# --- catalogue layout -------------------------------------------------------------------

CHAIN = 50  # kinds 1..50 form the evolution chain
UPGRADES = ["Backgrounds", "Line", "Slot", "RunItemLimit"]  # kinds 51..54, names the shop knows
GIFT_BOX = 55
VIDEO_GIFT = 56
COUNT = 57  # count line of every item table: kinds 1..56 plus line 0 itself

# (name, glyph) of kinds 1..50, slowest first. Glyphs are single code points so any
# renderer that maps one code point to one glyph can draw them.
CHAIN_ITEMS = [
    # Stone Age
    ("Dewdrop Snail", "\U0001F40C"),
    ("Mossback Tortoise", "\U0001F422"),
    ("Bramble Hedgehog", "\U0001F994"),
    ("Shaggy Mammoth", "\U0001F9A3"),
    # Bronze Age
    ("Pack Llama", "\U0001F999"),
    ("Yoke Ox", "\U0001F402"),
    ("Ridge Goat", "\U0001F410"),
    ("Dune Camel", "\U0001F42B"),
    # Iron Age
    ("Tusker Warboar", "\U0001F417"),
    ("Plains Bison", "\U0001F9AC"),
    ("Steppe Horse", "\U0001F40E"),
    ("War Elephant", "\U0001F418"),
    # Classical Age
    ("Marble Stag", "\U0001F98C"),
    ("Courier Hound", "\U0001F415"),
    ("Striped Courser", "\U0001F993"),
    ("Bounding Kangaroo", "\U0001F998"),
    # Medieval Age
    ("Armoured Rhino", "\U0001F98F"),
    ("Highland Hare", "\U0001F407"),
    ("Moorland Wolf", "\U0001F43A"),
    ("Saffron Tiger", "\U0001F405"),
    # Renaissance
    ("Gilded Lion", "\U0001F981"),
    ("Clockwork Draisine", "\U0001F6F4"),
    ("Savanna Cheetah", "\U0001F406"),
    ("Stoop Falcon", "\U0001F985"),
    # Industrial Age
    ("High-Wheel Bicycle", "\U0001F6B2"),
    ("Puffing Steam Car", "\U0001F69C"),
    ("Coalfire Locomotive", "\U0001F682"),
    ("Boiler Tram", "\U0001F68B"),
    ("Motor Velocipede", "\U0001F6F5"),
    # Motor Age
    ("Brass Motorcar", "\U0001F697"),
    ("Board-Track Motorcycle", "\U0001F3CD"),
    ("Dust Roadster", "\U0001F699"),
    ("Chrome Streamliner", "\U0001F698"),
    ("Checkerboard Racer", "\U0001F3CE"),
    # Jet Age
    ("Pylon Biplane", "\U0001F6E9"),
    ("Whirlwind Rotorcraft", "\U0001F681"),
    ("Jetwing Racer", "\u2708"),
    ("Bullet Express", "\U0001F685"),
    # Digital Age
    ("Maglev Pod", "\U0001F69D"),
    ("Deep Tube Shuttle", "\U0001F687"),
    ("Vactrain Capsule", "\U0001F684"),
    ("Ion Glider", "\U0001F6EB"),
    # Space Age
    ("Afterburn Rocket Car", "\U0001F680"),
    ("Orbital Skimmer", "\U0001F6F0"),
    ("Saucer Runner", "\U0001F6F8"),
    ("Ringplanet Cruiser", "\U0001FA90"),
    # Star Age
    ("Comet Chaser", "\u2604"),
    ("Starfall Dart", "\U0001F320"),
    ("Warp Sprinter", "\U0001F4AB"),
    # Age of Light
    ("Lumen Lightspeed Craft", "\U0001F30C"),
]

UPGRADE_GLYPHS = ["\U0001F5BC", "\U0001F3C1", "\U0001F9E9", "\U0001F3C3"]
GIFT_ITEMS = [("Gift Box", "\U0001F381"), ("Video Gift", "\U0001F4FA")]

# --- curves -----------------------------------------------------------------------------

PRICE_START = 100  # catalogue price of kind 1
PRICE_GROWTH = 1.808  # each kind costs this much more than the one below
# From the kind after the regime switch on, prices grow more slowly than that: the large
# regime charges about twice as much for the sixteen purchases a new kind takes, and at
# 1.808 a kind outgrew its income (about 1.61 per kind) so far that the last kinds took
# hours each. At 1.70 a new kind keeps coming within the hour.
LATE_PRICE_GROWTH = 1.70
# The shop keeps a small price (below 100,000,000) as one 32-bit number and raises it by
# 20 % on the first purchase; a catalogue price whose raised value would reach 100,000,000
# breaks that, so small prices stop at SMALL_PRICE_MAX and the next kind starts the large
# regime at LARGE_PRICE_START.
SMALL_PRICE_MAX = 83_333_333
LARGE_PRICE_START = 100_000_000

SPEED_START = 1.5  # distance units per second of kind 1: one 20-unit lap in 13.3 s
SPEED_END = 12.0  # kind 50: a lap in 1.7 s, still readable on screen

EARNING_START = 40  # money per lap of kind 1
EARNING_GROWTH = 1.54
# The first engine of the Industrial Age (kind 29) earns a step more than the curve: a new era
# starts faster. It falls where the shop's large-price rule makes the next kind about twice as
# dear as the one before, so without it that one wait was half again as long as the others.
# From there earnings grow a little slower, which keeps the top income's headroom.
ERA_BOOST_KIND = 29
ERA_BOOST = 1.4
LATE_EARNING_GROWTH = 1.525

UPGRADE_PRICES = {
    "Backgrounds": 500_000,
    "Line": 20_000_000,
    "Slot": 2_000_000,
    # Inside (100,000,000, 200,000,000): the shop then always shows and charges the
    # catalogue price and never multiplies the counter kept under this name.
    "RunItemLimit": 150_000_000,
}

LAP = 20.0  # length of one lap of the track in distance units


def round_sig(x, digits=3):
    """x rounded to `digits` significant digits, as an integer."""
    if x < 10 ** digits:
        return int(round(x))
    shift = int(math.floor(math.log10(x))) - (digits - 1)
    return int(round(x / 10 ** shift)) * 10 ** shift


def chain_prices():
    prices = []
    large_from = None
    for k in range(1, CHAIN + 1):
        small = round_sig(PRICE_START * PRICE_GROWTH ** (k - 1))
        if large_from is None and small > SMALL_PRICE_MAX:
            large_from = k
        if large_from is None:
            prices.append(small)
        else:
            prices.append(round_sig(LARGE_PRICE_START * LATE_PRICE_GROWTH ** (k - large_from)))
    return prices, large_from


def chain_speeds():
    ratio = (SPEED_END / SPEED_START) ** (1 / (CHAIN - 1))
    return [round(SPEED_START * ratio ** (k - 1), 2) for k in range(1, CHAIN + 1)]


def chain_earnings():
    out = []
    for k in range(1, CHAIN + 1):
        if k < ERA_BOOST_KIND:
            e = EARNING_START * EARNING_GROWTH ** (k - 1)
        else:
            e = (EARNING_START * EARNING_GROWTH ** (ERA_BOOST_KIND - 2) * EARNING_GROWTH * ERA_BOOST
                 * LATE_EARNING_GROWTH ** (k - ERA_BOOST_KIND))
        out.append(round_sig(e))
    return out


# --- levels -----------------------------------------------------------------------------

# (name, description, date, target): the level is complete once the target kind has been
# merged, i.e. the next kind exists. The last era's target cannot be reached (no merge
# goes past kind 54), so its bar never fills and no level beyond the table is asked for.
LEVELS = [
    ("Stone Age",
     "Snails, tortoises and shaggy mammoths plod round a trail of packed earth. Merge them to breed swifter beasts.",
     "c. 10,000 BC", 7),
    ("Bronze Age",
     "Herders drive boars and bison to the track, and the first horses are broken in.",
     "c. 3300 BC", 11),
    ("Iron Age",
     "War elephants lumber past as hunters race stags, hounds and striped coursers.",
     "c. 1200 BC", 15),
    ("Classical Age",
     "Marble stadiums rise, and rhinos, hares and wolves race for a laurel wreath.",
     "c. 500 BC", 19),
    ("Medieval Age",
     "Banners fly over the tourney ground as tigers, lions and the first clockwork carts take the field.",
     "AD 1100", 23),
    ("Renaissance",
     "Cheetahs and falcons set the pace while inventors wheel out high-wheelers and steam cars.",
     "AD 1500", 27),
    ("Industrial Age",
     "Steam and steel arrive: locomotives, trams and motor velocipedes puff round the track.",
     "AD 1820", 31),
    ("Motor Age",
     "Petrol engines roar as motorcycles, roadsters and streamliners chase the chequered flag.",
     "AD 1910", 35),
    ("Jet Age",
     "Propellers give way to jets, and biplanes, rotorcraft and jetwings streak past the stands.",
     "AD 1950", 39),
    ("Digital Age",
     "Magnets and microchips: maglev pods and tube shuttles glide round without a sound.",
     "AD 1995", 43),
    ("Space Age",
     "Rockets leave the launch pad and the track now circles the whole planet.",
     "AD 2060", 46),
    ("Star Age",
     "Comets and warp drives: one lap now spans a whole star system.",
     "AD 2400", 49),
    ("Age of Light",
     "Nothing is faster. The lightspeed craft is home before it has left.",
     "AD 3000", 100),
]

# --- config -----------------------------------------------------------------------------

CONFIG = [
    ("androidID", "local-test-rewarded-android"),
    ("iosID", "local-test-rewarded-ios"),
    ("firstMoney", "300"),
    ("totalItem", str(GIFT_BOX)),
    ("videoGiftNumber", str(VIDEO_GIFT)),
    ("firebaseLink", "http://127.0.0.1:8787/"),  # requests append "Users/..." to it
    ("upgradeItemStartID", str(CHAIN + 1)),
    ("upgradeItemFinishID", str(CHAIN + len(UPGRADES))),
]

# --- table text -------------------------------------------------------------------------


def table(lines):
    """LF line endings and a final newline (which the reader sees as one more empty line)."""
    return "".join(line + "\n" for line in lines)


def build_tables():
    prices, _ = chain_prices()
    speeds = chain_speeds()
    earnings = chain_earnings()
    names = [n for n, _ in CHAIN_ITEMS] + UPGRADES + [n for n, _ in GIFT_ITEMS]
    glyphs = [g for _, g in CHAIN_ITEMS] + UPGRADE_GLYPHS + [g for _, g in GIFT_ITEMS]
    # Upgrades are charged their catalogue price; gift boxes and video gifts are never sold.
    # None of them runs a lap, so their speed and earning are 0 (a board item of these kinds
    # would stand still and earn nothing).
    all_prices = prices + [UPGRADE_PRICES[n] for n in UPGRADES] + [0, 0]
    all_speeds = speeds + [0.0] * (len(UPGRADES) + len(GIFT_ITEMS))
    all_earnings = earnings + [0] * (len(UPGRADES) + len(GIFT_ITEMS))
    count = str(COUNT)
    n_levels = str(len(LEVELS) + 1)
    return {
        "config.txt": table([x for pair in CONFIG for x in pair]),
        "itemName.txt": table([count] + names),
        "itemPrice.txt": table([count] + [str(p) for p in all_prices]),
        "itemSpeed.txt": table([count] + ["%.2f" % s for s in all_speeds]),
        "itemEarning.txt": table([count] + [str(e) for e in all_earnings]),
        "itemGlyph.txt": table([count] + glyphs),
        # levelReq: line 0 is a label nobody reads, line 1 the count, line L + 1 level L.
        "levelReq.txt": table(["levelReq", n_levels] + [str(t) for *_, t in LEVELS]),
        "levelName.txt": table([n_levels] + [n for n, *_ in LEVELS]),
        "levelUpDescription.txt": table([n_levels] + [d for _, d, *_ in LEVELS]),
        "levelUpDate.txt": table([n_levels] + [d for _, _, d, _ in LEVELS]),
    }


# --- checks -----------------------------------------------------------------------------

INT64_MAX = 2 ** 63 - 1
INT32_MAX = 2 ** 31 - 1

# PrefStore keys the game uses; an item name is itself a key (its stored price), so a
# product may not be named like one of these.
GAME_KEYS = {
    "FirstStart", "activeSlot", "SlotNumber", "ItemLevel", "itemMerge", "SlotFull",
    "GiftOpenNow", "GiftOpen", "AdsLoading", "CacheItemID", "Buy", "GeriCek", "BackkCome",
    "LocationUpdate", "RealItemName", "Run", "ItemCome", "TutorialGift", "Money",
    "airGift", "percent", "level", "UpgradeLevel", "LevelReqDifference", "StartingLevel",
    "score", "BoomFrame", "GiftMoney", "day", "month", "year", "hour", "minute",
    "Products", "buyFastItemMoney", "UpgradeCompleted", "Background", "Start", "Finish",
    "LineLength", "GelenReklamIstegi", "OdulVer", "AdsWatching", "TotalAdsNumber",
    "x2Speed", "x2SpeedTimer", "airGiftTimer", "airIconTimer", "ButtonAds", "timer",
    "timerToday", "timerSave", "todayTimerSave", "lastDate", "firstDate", "loginNumber",
    "playerName", "country", "Tutorial", "SkipTutorial", "TutorialScript",
}


def check_limits(problems):
    prices, large_from = chain_prices()
    speeds = chain_speeds()
    earnings = chain_earnings()
    names = [n for n, _ in CHAIN_ITEMS] + UPGRADES + [n for n, _ in GIFT_ITEMS]
    if len(CHAIN_ITEMS) != CHAIN or len(names) != COUNT - 1:
        problems.append("wrong number of kinds")
    if len(set(names)) != len(names):
        problems.append("item names must be unique: equal names merge")
    for n in names[:CHAIN] + [n for n, _ in GIFT_ITEMS]:
        if n in GAME_KEYS or n.isdigit() or n != n.strip() or not n:
            problems.append("item name clashes with a saved key: %r" % n)
    if any(e <= 0 for e in earnings) or any(v <= 0 for v in speeds):
        problems.append("a kind of the chain earns nothing")
    for seq, what in ((prices, "price"), (speeds, "speed"), (earnings, "earning")):
        if any(b <= a for a, b in zip(seq, seq[1:])):
            problems.append("%s does not grow with every kind" % what)
    for k, c in enumerate(prices, start=1):
        if c < LARGE_PRICE_START:
            first_raise = c + 2 if k == 1 else c + 2 * (c // 10)
            if c > SMALL_PRICE_MAX or first_raise >= LARGE_PRICE_START:
                problems.append("kind %d: small price %d would leave the small regime" % (k, c))
            if first_raise > INT32_MAX:
                problems.append("kind %d: stored price overflows 32 bits" % k)
        else:
            # Repeat price in the large regime: c + (c div 100) * (20n - 20). Buying n times
            # costs at least c * n * n / 10, so n is bounded by what a 64-bit purse can pay.
            n_max = math.isqrt(10 * INT64_MAX // c) + 1
            worst = c + (c // 100) * (20 * n_max - 20)
            if worst > INT64_MAX or 20 * n_max > INT32_MAX:
                problems.append("kind %d: repeat price can overflow" % k)
    for name, c in UPGRADE_PRICES.items():
        if not 0 < c <= INT64_MAX:
            problems.append("upgrade %s price out of range" % name)
    if not (LARGE_PRICE_START < UPGRADE_PRICES["RunItemLimit"] < 2 * LARGE_PRICE_START):
        problems.append("RunItemLimit price outside the band where its counter is reset")
    # Money headroom: fifteen runners of the top kind with double speed and double earnings.
    top_rate = 15 * earnings[-1] * speeds[-1] / LAP * 4
    hours = INT64_MAX / top_rate / 3600
    if hours < 1000:
        problems.append("money overflows after %.0f hours at the top rate" % hours)
    targets = [t for *_, t in LEVELS]
    start = 0
    for level, target in enumerate(targets[:-1], start=1):
        diff = target - start
        if diff <= 0 or (100 // diff) * diff <= 95:
            problems.append("level %d: a bar of %d steps does not fill" % (level, diff))
        start = target
    if targets[-1] <= CHAIN + len(UPGRADES) or (100 // (targets[-1] - start)) * 5 > 95:
        problems.append("the last era must never complete")
    return large_from, hours


def check_glyphs(problems):
    glyphs = [g for _, g in CHAIN_ITEMS] + UPGRADE_GLYPHS + [g for _, g in GIFT_ITEMS]
    if unicodedata.unidata_version == "14.0.0":
        for g in glyphs:
            for ch in g:
                try:
                    unicodedata.name(ch)
                except ValueError:
                    problems.append("glyph U+%04X is not in Unicode 14" % ord(ch))
    else:
        print("note: Python's Unicode data is %s, Unicode 14 check skipped"
              % unicodedata.unidata_version)
    if any(len(g) != 1 for g in glyphs):
        problems.append("every glyph is one code point")
    font = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"
    if os.path.exists(font):
        have = font_code_points(font)
        for g in glyphs:
            if ord(g) not in have:
                problems.append("glyph U+%04X missing from the emoji font" % ord(g))
    else:
        print("note: %s not found, font coverage check skipped" % font)


def font_code_points(path):
    """Code points mapped by the font's cmap (formats 4 and 12)."""
    import struct
    data = open(path, "rb").read()
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = off
    base = tables[b"cmap"]
    cps = set()
    for i in range(struct.unpack(">H", data[base + 2:base + 4])[0]):
        _, _, sub = struct.unpack(">HHI", data[base + 4 + 8 * i:base + 12 + 8 * i])
        st = base + sub
        fmt = struct.unpack(">H", data[st:st + 2])[0]
        if fmt == 12:
            for g in range(struct.unpack(">I", data[st + 12:st + 16])[0]):
                a, b, _ = struct.unpack(">III", data[st + 16 + 12 * g:st + 28 + 12 * g])
                cps.update(range(a, b + 1))
        elif fmt == 4:
            seg2 = struct.unpack(">H", data[st + 6:st + 8])[0]
            ends = struct.unpack(">%dH" % (seg2 // 2), data[st + 14:st + 14 + seg2])
            starts = struct.unpack(">%dH" % (seg2 // 2), data[st + 16 + seg2:st + 16 + 2 * seg2])
            for a, b in zip(starts, ends):
                if a != 0xFFFF:
                    cps.update(range(a, b + 1))
    return cps


# --- simulated player -------------------------------------------------------------------


def gift_kind(item_level):
    """Kind found in a gift box for the highest merged kind."""
    for upper, kind in ((4, 1), (6, 2), (10, 3), (13, 4), (15, 5), (16, 6), (17, 7)):
        if item_level <= upper:
            return kind
    return item_level // 2 - 1


def quick_buy_kind(u):
    for upper, kind in ((4, 1), (5, 2), (7, 3), (9, 4), (11, 5)):
        if u <= upper:
            return kind
    return 1


def simulate(buy_upgrades, start_money, horizon_h=200):
    """An attentive player without adverts: keeps the best kinds on the lane, merges every
    pair at once, buys the best kind the shop offers as soon as it is affordable, throws the
    lowest item away when the board is full, and (optionally) buys Slot and RunItemLimit
    whenever affordable. Income is earning x speed / 20 per runner. Returns the second at
    which each kind first appeared and the level-up seconds."""
    prices, _ = chain_prices()
    speeds = chain_speeds()
    earnings = chain_earnings()
    price = dict(enumerate(prices, start=1))
    rate = {k: earnings[k - 1] * speeds[k - 1] / LAP for k in range(1, CHAIN + 1)}
    targets = [None] + [t for *_, t in LEVELS]
    stored = {k: 0 for k in price}
    bought = {k: 0 for k in price}
    money = float(start_money)
    board, slots, lane, last_slot = [1], 6, 3, 5
    item_level = counted = start_level = percent = 0
    level, gift_timer, t = 1, 15.0, 0
    first, level_ups = {1: 0}, {}

    def shown(k):
        c = price[k]
        if stored[k] <= 0:
            return c
        if c < LARGE_PRICE_START:
            return stored[k]
        return c if bought[k] < 1 else c + (c // 100) * (20 * bought[k] - 20)

    def buy(k):
        nonlocal money
        c, shown_price = price[k], shown(k)
        p = 0 if LARGE_PRICE_START < shown_price < 2 * LARGE_PRICE_START else stored[k]
        if shown_price < LARGE_PRICE_START and p >= 1:
            money -= p
            stored[k] = board.count(k) + c + 6 if p < 10 else p + 1
        elif shown_price >= LARGE_PRICE_START and bought[k] >= 1:
            money -= c + (c // 100) * (20 * bought[k] - 20)
            bought[k] += 1
            stored[k] = 1
        elif shown_price < LARGE_PRICE_START:
            money -= c
            stored[k] = c + 2 if k == 1 else c + 2 * (c // 10)
        else:
            money -= c
            stored[k], bought[k] = 1, 1

    def merge_all():
        nonlocal item_level
        while True:
            pair = next((k for k in sorted(set(board)) if k < CHAIN and board.count(k) >= 2), None)
            if pair is None:
                return
            board.remove(pair)
            board.remove(pair)
            board.append(pair + 1)
            item_level = max(item_level, pair)
            first.setdefault(pair + 1, t)

    while t < horizon_h * 3600 and CHAIN not in first:
        t += 1
        money += sum(rate[k] for k in sorted(board, reverse=True)[:lane])
        if len(board) < slots:
            gift_timer -= 1
            if gift_timer <= 0:
                board.append(gift_kind(item_level))
                gift_timer = 15.0
                merge_all()
        while counted < item_level:
            counted += 1
            diff = targets[level] - start_level
            percent += 100 // diff if diff else 0
            if 95 < percent < 100:
                percent = 100
            if percent == 100:
                level, start_level, percent = level + 1, item_level, 0
                level_ups[level] = t
                if level <= 5:
                    for _ in range(2):
                        if last_slot <= 10:
                            last_slot, slots, lane = last_slot + 1, slots + 1, lane + 1
        if buy_upgrades:
            if last_slot < 14 and money >= UPGRADE_PRICES["Slot"]:
                money -= UPGRADE_PRICES["Slot"]
                last_slot, slots = last_slot + 1, slots + 1
            if lane <= 14 and money >= UPGRADE_PRICES["RunItemLimit"]:
                money -= UPGRADE_PRICES["RunItemLimit"]
                lane += 1
        while True:
            kind = min(CHAIN, max(counted - 3, quick_buy_kind(counted) if counted < 12 else 1))
            if money < shown(kind):
                break
            if len(board) >= slots:
                if min(board) >= kind:
                    break
                board.remove(min(board))
            buy(kind)
            board.append(kind)
            merge_all()
    return first, level_ups


MAX_STEP_GROWTH = 1.5
MAX_STEP_SECONDS = 3600


def clock(seconds):
    if seconds < 3600:
        return "%d:%02d" % (seconds // 60, seconds % 60)
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def check(problems):
    for name, text in build_tables().items():
        path = os.path.join(HERE, name)
        try:
            with open(path, encoding="utf-8", newline="") as f:
                committed = f.read()
        except FileNotFoundError:
            committed = None
        if committed != text:
            problems.append("%s differs from a fresh run" % name)
    large_from, hours = check_limits(problems)
    check_glyphs(problems)
    print("large price regime from kind %d; top income overflows money after %.0f hours"
          % (large_from, hours))

    start_money = int(dict(CONFIG)["firstMoney"])
    plain, levels = simulate(False, start_money)
    greedy, _ = simulate(True, start_money)
    if CHAIN not in plain:
        problems.append("the simulated player never reaches kind %d" % CHAIN)
        return
    if plain[2] > 60 or greedy[2] > 60:
        problems.append("kind 2 takes more than a minute")
    # A new kind may come sooner than the one before (a new era starting faster), but no
    # wait of minutes may jump to more than half as long again as the one before, nor pass
    # an hour. The first waits are seconds, set by the gift boxes more than by prices.
    steps = {k: plain[k] - plain[k - 1] for k in range(2, CHAIN + 1)}
    for k in range(3, CHAIN + 1):
        if steps[k - 1] >= 120 and steps[k] > MAX_STEP_GROWTH * steps[k - 1]:
            problems.append("kind %d takes %.2f times as long as kind %d"
                            % (k, steps[k] / steps[k - 1], k - 1))
        if steps[k] > MAX_STEP_SECONDS:
            problems.append("kind %d takes %s, more than an hour" % (k, clock(steps[k])))
    print("kind  arrives    +secs  | with upgrades")
    for k in range(2, CHAIN + 1):
        print("%4d %9s %8d  | %9s" % (k, clock(plain[k]), plain[k] - plain[k - 1], clock(greedy[k])))
    print("level-ups: " + ", ".join("%d at %s" % (lv, clock(s)) for lv, s in levels.items()))
    # A steady new player should meet the first level-up within the first few minutes.
    if not 180 <= levels.get(2, 0) <= 300:
        problems.append("the first level-up comes at %s, not within 3 to 5 minutes"
                        % clock(levels.get(2, 0)))


def main():
    if "--check" in sys.argv[1:]:
        problems = []
        check(problems)
        for p in problems:
            print("FAIL: " + p)
        print("ok" if not problems else "%d problem(s)" % len(problems))
        return 1 if problems else 0
    for name, text in build_tables().items():
        with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
