/*
 * Exercises a typed key-value store, first in memory and then against real files in a temporary
 * folder. A save goes through a temp file, moves a good main file to the backup and puts the new
 * one in its place; the tests recreate the folder as it would be after a stop at different points
 * and check what Load recovers. Load tries the main file, then the backup, and otherwise leaves
 * the store empty with the unreadable copies renamed. The tests also cover the dirty flag, timed
 * saving through Tick, failure reports and concurrent writers. Expected log lines are counted
 * exactly, so new logging in the store can break them.
 */
#include "platform/PrefStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using Value = PrefStore::Value;

// Floats compare by bits so that -0.0 and NaN payloads count.
bool SameValue(const Value& a, const Value& b) {
    // Values of different types never match, even 2 and 2.0; past this check both hold the same
    // alternative, so std::get on b cannot throw.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

// Reports a float as hex bits, since -0.0 against 0.0 or two NaNs would be hard to tell apart in
// decimal, and a string by its length.
std::string Describe(const Value& v) {
    std::ostringstream out;
    if (const auto* i = std::get_if<int32_t>(&v)) out << "int " << *i;
    if (const auto* f = std::get_if<float>(&v))
        out << "float bits 0x" << std::hex << std::bit_cast<uint32_t>(*f);
    if (const auto* s = std::get_if<std::string>(&v)) out << "string of " << s->size() << " bytes";
    return out.str();
}

// A missing file reads as an empty string, so a test that must tell the two apart has to check
// existence as well.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file. The stream closes on return, so the bytes are written out before a
// store opens the path.
void WriteBytes(const fs::path& p, std::string_view data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

class PrefStoreFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name into this array, so it must be a local copy rather than a
        // pointer to a literal.
        char tmpl[] = "/tmp/prefstore-test-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = (dir_ / "prefs").string();
        log_.SetEcho(false);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Saves one store per value of "v", so the main file ends with the last and the backup with
    // the one before.
    void SaveGenerations(std::initializer_list<int32_t> values) {
        PrefStore store(path_, &log_);
        for (int32_t v : values) {
            store.SetInt("v", v);
            store.SetString("name", "generation " + std::to_string(v));
            // A fatal assertion in a helper only leaves the helper; the test marks itself failed
            // but goes on with its next statement.
            ASSERT_TRUE(store.SaveNow());
        }
    }

    fs::path dir_;
    std::string path_;
    // Tests pass its address to their stores. Lines pile up across stores within a test, so tests
    // that count lines per step clear it first.
    Log log_;
};

TEST(PrefStoreTypes, LastWriteWinsAndOtherTypesReadTheDefault) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> writes;
        Value expected;
    };
    // The two-write cases change the type held under one key. No getter may convert: after 3 and
    // then 3.0f, GetInt gives its default, and the string "1" is not read as a number.
    const std::vector<Case> cases = {
        {"int", [](PrefStore& s) { s.SetInt("k", -42); }, int32_t{-42}},
        {"float", [](PrefStore& s) { s.SetFloat("k", 2.5f); }, 2.5f},
        {"string", [](PrefStore& s) { s.SetString("k", "x"); }, std::string("x")},
        {"string then int",
         [](PrefStore& s) {
             s.SetString("k", "a long string that does not fit a small buffer");
             s.SetInt("k", 7);
         },
         int32_t{7}},
        {"int then float",
         [](PrefStore& s) {
             s.SetInt("k", 3);
             s.SetFloat("k", 3.0f);
         },
         3.0f},
        {"float then string",
         [](PrefStore& s) {
             s.SetFloat("k", 1.0f);
             s.SetString("k", "1");
         },
         std::string("1")},
        {"empty string after int",
         [](PrefStore& s) {
             s.SetInt("k", 1);
             s.SetString("k", "");
         },
         std::string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PrefStore store;
        c.writes(store);
        auto got = store.Get("k");
        ASSERT_TRUE(got.has_value());
        EXPECT_TRUE(SameValue(*got, c.expected)) << Describe(*got);

        const auto* i = std::get_if<int32_t>(&c.expected);
        const auto* f = std::get_if<float>(&c.expected);
        const auto* s = std::get_if<std::string>(&c.expected);
        // The defaults -9, -9.5f and "dflt" differ from each stored value, so a default cannot
        // pass for a real one or the other way round.
        EXPECT_EQ(store.GetInt("k", -9), i ? *i : -9);
        EXPECT_EQ(store.GetFloat("k", -9.5f), f ? *f : -9.5f);
        EXPECT_EQ(store.GetString("k", "dflt"), s ? *s : "dflt");
        // Without a default argument, a key of another type reads as 0, 0.0f or the empty string.
        EXPECT_EQ(store.GetInt("k"), i ? *i : 0);
        EXPECT_EQ(store.GetFloat("k"), f ? *f : 0.0f);
        EXPECT_EQ(store.GetString("k"), s ? *s : "");
        // Filled beforehand to show that GetStringInto replaces the text, also when it falls back
        // to the default.
        std::string into = "previous contents";
        store.GetStringInto("k", into, "dflt");
        EXPECT_EQ(into, s ? *s : "dflt");
    }
}

TEST(PrefStoreTypes, MissingKeysReadDefaultsAndKeysAreCaseSensitive) {
    PrefStore store;
    EXPECT_EQ(store.GetInt("Money"), 0);
    EXPECT_EQ(store.GetFloat("Money"), 0.0f);
    EXPECT_EQ(store.GetString("Money"), "");
    EXPECT_EQ(store.GetInt("Money", 5), 5);
    EXPECT_EQ(store.GetFloat("Money", 0.25f), 0.25f);
    EXPECT_EQ(store.GetString("Money", "none"), "none");
    EXPECT_FALSE(store.Get("Money").has_value());

    store.SetString("Money", "1500");
    // Neither spelling may find the key, and the snapshot below shows that looking them up did not
    // add entries.
    EXPECT_EQ(store.GetString("money"), "");
    EXPECT_EQ(store.GetString("MONEY", "none"), "none");
    EXPECT_EQ(store.GetString("Money"), "1500");
    EXPECT_EQ(store.Snapshot().size(), 1u);

    store.Clear();
    EXPECT_EQ(store.GetString("Money", "gone"), "gone");
    EXPECT_TRUE(store.Snapshot().empty());
}

TEST_F(PrefStoreFiles, DirtyFollowsChangesNotRewrites) {
    // A store made without a path still tracks changes, but both SaveNow and Load return false.
    PrefStore memory;
    EXPECT_FALSE(memory.Dirty());
    memory.SetInt("a", 1);
    EXPECT_TRUE(memory.Dirty());
    EXPECT_FALSE(memory.SaveNow()) << "a memory-only store has nowhere to save";
    EXPECT_FALSE(memory.Load());
    EXPECT_EQ(memory.GetInt("a"), 1) << "Load without a path must not touch the contents";

    PrefStore store(path_, &log_);
    store.SetInt("i", 1);
    store.SetFloat("f", 0.0f);
    store.SetString("s", "x");
    ASSERT_TRUE(store.SaveNow());
    EXPECT_FALSE(store.Dirty());

    // Repeats the saved values with the same types; the store has to compare before it marks
    // itself dirty.
    store.SetInt("i", 1);
    store.SetFloat("f", 0.0f);
    store.SetString("s", "x");
    EXPECT_FALSE(store.Dirty()) << "writing the held values changes nothing";

    struct Change {
        const char* name;
        std::function<void(PrefStore&)> write;
    };
    // The changes run in order on one store and build on each other. The type change needs the 2
    // written just before it, and the second clear needs the first to have emptied the store.
    // Clearing counts as a change even when nothing is there.
    const std::vector<Change> changes = {
        {"int value", [](PrefStore& s) { s.SetInt("i", 2); }},
        {"same number, other type", [](PrefStore& s) { s.SetFloat("i", 2.0f); }},
        {"negative zero", [](PrefStore& s) { s.SetFloat("f", -0.0f); }},
        {"string value", [](PrefStore& s) { s.SetString("s", "y"); }},
        {"new key", [](PrefStore& s) { s.SetInt("new", 0); }},
        {"clear", [](PrefStore& s) { s.Clear(); }},
        {"clear of an empty store", [](PrefStore& s) { s.Clear(); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.write(store);
        EXPECT_TRUE(store.Dirty());
        // Saving after each change resets the flag, so the next case starts clean and proves its
        // own effect.
        ASSERT_TRUE(store.SaveNow());
        EXPECT_FALSE(store.Dirty());
    }
}

// The saved form itself is PrefFormat's (odd bytes, exact floats); here, the store's side.
TEST_F(PrefStoreFiles, LoadGivesBackWhatWasSavedInPlaceOfWhatTheStoreHeld) {
    PrefStore store(path_, &log_);
    // The explicit length 8 keeps the part after the NUL, which a plain literal would lose.
    store.SetString("line\nbreak", std::string("nul\0byte", 8));
    store.SetFloat("negative zero", -0.0f);
    store.SetInt("int min", std::numeric_limits<int32_t>::min());
    ASSERT_TRUE(store.SaveNow());

    PrefStore loaded(path_, &log_);
    // Load replaces rather than merges: this key must be gone, or the two snapshots differ in
    // size.
    loaded.SetInt("stale key from before the load", 1);
    ASSERT_TRUE(loaded.Load());
    EXPECT_FALSE(loaded.Dirty());
    const auto want = store.Snapshot();
    const auto got = loaded.Snapshot();
    ASSERT_EQ(got.size(), want.size());
    // Snapshots come sorted by key, so equal contents line up index by index although the keys
    // were set in another order.
    for (std::size_t n = 0; n < want.size(); ++n) {
        EXPECT_EQ(got[n].first, want[n].first) << "entry " << n << ": sorted by key";
        EXPECT_TRUE(SameValue(got[n].second, want[n].second)) << Describe(got[n].second);
    }
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(PrefStoreFiles, KillBeforeRenameLoadsTheLastGoodSave) {
    SaveGenerations({1, 2});  // main holds 2, backup 1
    const std::string main = ReadBytes(path_);

    // The next save (v = 3) died after writing its temp file, whole or in part.
    std::string next;
    {
        // A second store in the same folder produces the bytes of a complete save, which then
        // stand in for the temp file.
        PrefStore other((dir_ / "other").string(), &log_);
        other.SetInt("v", 3);
        ASSERT_TRUE(other.SaveNow());
        next = ReadBytes(dir_ / "other");
    }
    // Runs once with half a temp file and once with a whole one. Even the whole one must be
    // ignored: until it is renamed, its contents do not count as saved.
    for (const std::string& tmp : {next.substr(0, next.size() / 2), next}) {
        SCOPED_TRACE(tmp.size());
        WriteBytes(path_ + ".tmp", tmp);
        PrefStore store(path_, &log_);
        ASSERT_TRUE(store.Load());
        EXPECT_EQ(store.GetInt("v"), 2);
        EXPECT_TRUE(log_.Lines().empty()) << "a stray temp file is not a problem";
        EXPECT_EQ(ReadBytes(path_), main);

        store.SetInt("v", 4);
        ASSERT_TRUE(store.SaveNow());
        // The save must get past the stray temp file and leave none behind.
        EXPECT_FALSE(fs::exists(path_ + ".tmp"));
        PrefStore again(path_, &log_);
        ASSERT_TRUE(again.Load());
        EXPECT_EQ(again.GetInt("v"), 4);
        WriteBytes(path_, main);  // back to the state before the killed save
    }
}

TEST_F(PrefStoreFiles, KillAfterBackupRotationLoadsTheBackup) {
    SaveGenerations({1, 2});
    // The save of 3 wrote its temp file and moved the main file to the backup, then died.
    fs::rename(path_, path_ + ".bak");
    WriteBytes(path_ + ".tmp", "QVPREFS\t1\ni\tv\t3\n");

    PrefStore store(path_, &log_);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("v"), 2);
    EXPECT_EQ(store.GetString("name"), "generation 2");
    // One line in total: the missing main file is reported, while the good backup and the stray
    // temp file add none.
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_TRUE(log_.Contains("missing"));
    EXPECT_TRUE(store.Dirty()) << "the missing main file should be written again";

    ASSERT_TRUE(store.SaveNow());
    // The backup has the same form as the main file, so a store pointed straight at it can load
    // it. With no main file to rotate, the save must leave this backup in place.
    PrefStore main(path_, &log_), backup(path_ + ".bak", &log_);
    ASSERT_TRUE(main.Load());
    ASSERT_TRUE(backup.Load());
    EXPECT_EQ(main.GetInt("v"), 2);
    EXPECT_EQ(backup.GetInt("v"), 2);
}

TEST_F(PrefStoreFiles, AnyTruncationOrFlippedByteFallsBackToTheBackup) {
    SaveGenerations({1, 2});
    const std::string good = ReadBytes(path_);
    const std::string backup = ReadBytes(path_ + ".bak");
    ASSERT_GT(good.size(), 20u);

    std::vector<std::string> damaged;
    // Cuts the file at each length from 0 to one byte short, so even losing just the final newline
    // counts as damage.
    for (std::size_t len = 0; len < good.size(); ++len) damaged.push_back(good.substr(0, len));
    for (std::size_t pos = 0; pos < good.size(); ++pos) {
        std::string flipped = good;
        // Flips the lowest bit of one byte at a time, in the header, the entries and the end line
        // alike; a 0 in the checksum becomes a 1, for example.
        flipped[pos] = static_cast<char>(flipped[pos] ^ 0x01);
        damaged.push_back(flipped);
    }
    damaged.push_back(good + "i\tv\t9\n");  // appended after the end line

    for (std::size_t n = 0; n < damaged.size(); ++n) {
        SCOPED_TRACE("damaged file " + std::to_string(n));
        // Only the main file is overwritten. The backup serves all rounds, which works because
        // falling back to it leaves it where it is.
        WriteBytes(path_, damaged[n]);
        // Without this the count of one line below would include earlier rounds.
        log_.Clear();
        PrefStore store(path_, &log_);
        ASSERT_TRUE(store.Load());
        EXPECT_EQ(store.GetInt("v"), 1);
        EXPECT_EQ(store.GetString("name"), "generation 1");
        ASSERT_EQ(log_.Lines().size(), 1u);
        EXPECT_TRUE(log_.Contains("damaged"));
        EXPECT_TRUE(log_.Contains(path_));
    }

    // The next save replaces the damaged file but keeps the good backup.
    WriteBytes(path_, good.substr(0, good.size() / 2));
    PrefStore store(path_, &log_);
    ASSERT_TRUE(store.Load());
    store.SetInt("v", 3);
    ASSERT_TRUE(store.SaveNow());
    // Rotating the damaged main file would have destroyed the only good copy, so the backup must
    // still have its old bytes, generation 1.
    EXPECT_EQ(ReadBytes(path_ + ".bak"), backup);
    PrefStore reread(path_, &log_);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.GetInt("v"), 3);
    // Now the main file is good again, so it becomes the backup.
    store.SetInt("v", 4);
    ASSERT_TRUE(store.SaveNow());
    PrefStore bak(path_ + ".bak", &log_);
    ASSERT_TRUE(bak.Load());
    // The backup follows one save behind: main now holds 4 and the backup the 3 that was verified
    // before.
    EXPECT_EQ(bak.GetInt("v"), 3);
}

TEST_F(PrefStoreFiles, NoGoodFileGivesAnEmptyStoreAndKeepsTheUnreadableCopiesAside) {
    struct Case {
        const char* name;
        const char* main;    // nullptr: absent
        const char* backup;  // nullptr: absent
    };
    // Each case sets up the main file and its backup separately. A null pointer means the file
    // does not exist, while an empty string creates an empty file, which counts as unreadable.
    const std::vector<Case> cases = {
        {"fresh install", nullptr, nullptr},
        {"garbage, no backup", "\x89PNG garbage\n\n\x01", nullptr},
        {"empty file, no backup", "", nullptr},
        {"both damaged", "QVPREFS\t1\ni\tv\t1\n", "QVPREFS\t1\nend\t0\t00000000\n"},
        // These three carry a correct checksum, so only the parser can reject them.
        {"wrong version", "QVPREFS\t99\nend\t0\t0b8e034f\n", nullptr},
        {"bad entry after a good one", "QVPREFS\t1\ni\tgood\t1\ni\tbad\t1.5\nend\t2\t8f66a0f4\n",
         nullptr},
        {"duplicate key", "QVPREFS\t1\ni\tk\t1\ns\tk\tx\nend\t2\t974636e5\n", nullptr},
        {"missing main, damaged backup", nullptr, "nonsense"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's folder, so files left by one would disturb the next and
        // the file count at the end.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        if (c.main) WriteBytes(path_, c.main);
        if (c.backup) WriteBytes(path_ + ".bak", c.backup);
        log_.Clear();
        PrefStore store(path_, &log_);
        // Even a failed load drops what the store held, unlike Load on a store without a path.
        store.SetInt("before load", 1);
        EXPECT_FALSE(store.Load());
        EXPECT_TRUE(store.Snapshot().empty());

        // Each unreadable copy sits beside the store, untouched, under its name and the time;
        // the log says where, and the store tells of it once.
        const auto kept = store.TakeUnreadable();
        EXPECT_EQ(kept.has_value(), c.main || c.backup);
        // Taking the report also clears it, so a second call returns nothing.
        EXPECT_FALSE(store.TakeUnreadable());
        const std::size_t copies = (c.main ? 1u : 0u) + (c.backup ? 1u : 0u);
        // One line for the failed load and one for each copy kept: two damaged files give 3 lines,
        // a fresh install none.
        EXPECT_EQ(log_.Lines().size(), copies ? 1 + copies : 0);
        if (kept) {
            EXPECT_EQ(kept->problem, "");
            ASSERT_EQ(kept->keptAs.size(), copies);
            for (const std::string& name : kept->keptAs) {
                EXPECT_TRUE(log_.Contains("as " + name)) << name;
                EXPECT_EQ(fs::path(name).parent_path(), dir_);
            }
            // keptAs lists the main file's copy before the backup's. With a single copy, front and
            // back are the same element, so the case decides which of the two it is.
            const std::string main = c.main ? kept->keptAs.front() : "";
            const std::string backup = c.backup ? kept->keptAs.back() : "";
            if (c.main) {
                EXPECT_EQ(main.rfind(path_ + ".unreadable-", 0), 0u) << main;
                EXPECT_EQ(ReadBytes(main), c.main);
            }
            if (c.backup) {
                EXPECT_EQ(backup.rfind(path_ + ".bak.unreadable-", 0), 0u) << backup;
                EXPECT_EQ(ReadBytes(backup), c.backup);
            }
        }
        // The originals were renamed, not copied, so the next save finds neither a main file nor a
        // backup.
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_FALSE(fs::exists(path_ + ".bak"));

        // The fresh game saves over nothing of them.
        store.SetInt("v", 5);
        ASSERT_TRUE(store.SaveNow());
        store.SetInt("v", 6);
        ASSERT_TRUE(store.SaveNow());
        std::size_t files = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
        // With both files damaged this makes 4: main with 6, backup with 5 and the two kept
        // copies.
        EXPECT_EQ(files, 2 + copies);  // the new save and its backup beside the kept copies
        PrefStore reread(path_, &log_);
        ASSERT_TRUE(reread.Load());
        EXPECT_EQ(reread.GetInt("v"), 6);
        EXPECT_FALSE(reread.TakeUnreadable());
    }
}

TEST_F(PrefStoreFiles, AnUnreadableCopyThatCannotBeMovedIsSaidSo) {
    // A file name with no room left for the time: the copy cannot be renamed.
    const std::string path = (dir_ / std::string(240, 'p')).string();
    WriteBytes(path, "damaged\n");
    PrefStore store(path, &log_);
    EXPECT_FALSE(store.Load());
    const auto kept = store.TakeUnreadable();
    // A report is given although nothing was moved: keptAs is empty and problem carries the
    // system's reason.
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->keptAs.empty());
    EXPECT_NE(kept->problem.find("File name too long"), std::string::npos) << kept->problem;
    EXPECT_TRUE(log_.Contains("cannot keep the unreadable " + path));
    // When the rename fails, the file stays under its own name with its bytes intact.
    EXPECT_EQ(ReadBytes(path), "damaged\n");
}

TEST_F(PrefStoreFiles, SaveWithoutLoadKeepsOnlyAGoodFileAsBackup) {
    SaveGenerations({1});
    const std::string good = ReadBytes(path_);
    // Makes sure no backup exists, so one found later must come from the save below.
    fs::remove(path_ + ".bak");
    {
        PrefStore store(path_, &log_);  // never loaded
        store.SetInt("v", 2);
        ASSERT_TRUE(store.SaveNow());
        // Without a Load the store cannot know whether the file on disk is good, so saving has to
        // check it before making it the backup.
        EXPECT_EQ(ReadBytes(path_ + ".bak"), good);
    }
    fs::remove(path_ + ".bak");
    WriteBytes(path_, "not a preference file\n");
    {
        PrefStore store(path_, &log_);
        store.SetInt("v", 3);
        ASSERT_TRUE(store.SaveNow());
        // The unreadable main file is replaced without becoming a backup, so a file under that
        // name can be relied on for recovery.
        EXPECT_FALSE(fs::exists(path_ + ".bak"));
    }
}

TEST_F(PrefStoreFiles, FailedSaveLogsAndStaysDirty) {
    // Saving does not create folders, so the missing parent makes it fail.
    PrefStore store((dir_ / "no such folder" / "prefs").string(), &log_);
    store.SetInt("v", 1);
    EXPECT_FALSE(store.SaveNow());
    EXPECT_TRUE(store.Dirty());
    ASSERT_EQ(log_.Lines().size(), 1u);
    EXPECT_TRUE(log_.Contains("save failed"));
    // The reason is kept for the player, until a save succeeds.
    EXPECT_TRUE(store.saveFailing());
    EXPECT_NE(store.saveProblem().find("No such file or directory"), std::string::npos)
        << store.saveProblem();

    // The same store recovers once the folder exists: the kept change is written, and both the
    // dirty flag and the stored reason are cleared.
    fs::create_directory(dir_ / "no such folder");
    EXPECT_TRUE(store.SaveNow());
    EXPECT_FALSE(store.Dirty());
    EXPECT_FALSE(store.saveFailing());
    EXPECT_EQ(store.saveProblem(), "");
}

TEST_F(PrefStoreFiles, TickSavesAtMostOnceASecond) {
    PrefStore store(path_, &log_);
    // A tick with nothing to save must not start the interval, or the first change at time 0 below
    // would have to wait a second.
    store.Tick(0.0);
    EXPECT_FALSE(fs::exists(path_)) << "nothing changed, nothing to save";

    // Five seconds at 60 frames a second, with a write every frame.
    int saves = 0;
    for (int frame = 0; frame < 300; ++frame) {
        store.SetFloat("timer", static_cast<float>(frame));
        store.Tick(frame / 60.0);
        // Each frame writes a new value, so the store is clean after a tick only if that tick
        // saved.
        if (!store.Dirty()) ++saves;
    }
    // Saves fall at 0, 1, 2, 3 and 4 seconds, on frames 0, 60, 120, 180 and 240. Frames 241 to 299
    // come less than a second after the last one and stay unsaved.
    EXPECT_EQ(saves, 5);
    EXPECT_TRUE(store.Dirty()) << "the last frames are not saved yet";
    // 5.5 is 1.5 seconds after the save at 4, so the pending value 299 goes out.
    store.Tick(5.5);
    EXPECT_FALSE(store.Dirty());
    PrefStore loaded(path_, &log_);
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.GetFloat("timer"), 299.0f);

    // A clean store does not write.
    fs::remove(path_);
    store.Tick(100.0);
    EXPECT_FALSE(fs::exists(path_));

    // A clock that jumps back still saves.
    store.SetInt("v", 1);
    // 3.0 is before the last save at 5.5. The elapsed time is negative, and waiting for it to
    // reach a second would hold saves back until the clock caught up.
    store.Tick(3.0);
    EXPECT_FALSE(store.Dirty());

    // A failing save waits out the interval like a good one.
    PrefStore failing((dir_ / "missing" / "prefs").string(), &log_);
    log_.Clear();
    failing.SetInt("v", 1);
    // 120 frames span just under two seconds, so attempts fall at 0 and 1. Each logs one line,
    // which gives the 2 below; retrying on every frame would give 120.
    for (int frame = 0; frame < 120; ++frame) failing.Tick(frame / 60.0);
    EXPECT_TRUE(failing.Dirty());
    EXPECT_EQ(log_.Lines().size(), 2u);
}

TEST_F(PrefStoreFiles, ConcurrentWritersKeepValidValues) {
    constexpr int kThreads = 4;
    constexpr int kWrites = 20000;
    PrefStore store(path_, &log_);
    // Atomic because several threads may set it; the main thread checks it after joining them.
    std::atomic<bool> bad{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while threads start; the store and
        // the flag are shared by reference and outlive the joins.
        threads.emplace_back([&store, &bad, t] {
            const std::string own = "thread " + std::to_string(t);
            std::string text;
            for (int n = 0; n < kWrites; ++n) {
                store.SetInt(own, n);
                // All threads fight over one key and keep changing its type, so a read can meet an
                // int, a float or a string from another thread.
                switch (n % 3) {
                    case 0:
                        store.SetInt("shared", t);
                        break;
                    case 1:
                        store.SetFloat("shared", static_cast<float>(t) + 0.5f);
                        break;
                    default:
                        store.SetString("shared", "written by " + std::to_string(t));
                }
                store.GetStringInto("shared", text);
                // Empty is valid here, since it is what a read gives while the key holds a number.
                // Other text must start with a prefix the threads write, or a value was torn.
                if (!text.empty() && text.rfind("written by ", 0) != 0) bad = true;
                // No other thread writes this key, so its own last write must be read back at
                // once.
                if (store.GetInt(own) != n) bad = true;
            }
        });
    }
    // Ticks, saves and snapshots run while the writers are active. The times 0 to 19 are a second
    // apart, so each tick is due to save if there are changes.
    for (int n = 0; n < 20; ++n) {
        store.Tick(n);
        EXPECT_TRUE(store.SaveNow());
        (void)store.Snapshot();
    }
    // After the joins no writer is left, so the remaining checks see a settled store.
    for (auto& th : threads) th.join();
    EXPECT_FALSE(bad);

    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(store.GetInt("thread " + std::to_string(t)), kWrites - 1);
    auto shared = store.Get("shared");
    ASSERT_TRUE(shared.has_value());
    if (const auto* s = std::get_if<std::string>(&*shared)) {
        EXPECT_EQ(s->rfind("written by ", 0), 0u);
    } else if (const auto* i = std::get_if<int32_t>(&*shared)) {
        EXPECT_TRUE(*i >= 0 && *i < kThreads);
    } else {
        const float f = std::get<float>(*shared);
        // Cutting off the whole part leaves the added half: 2.5 - 2 = 0.5, which a float holds
        // exactly.
        EXPECT_EQ(f - static_cast<float>(static_cast<int>(f)), 0.5f);
    }

    ASSERT_TRUE(store.SaveNow());
    PrefStore loaded(path_, &log_);
    ASSERT_TRUE(loaded.Load());
    // One key for each of the 4 threads plus the shared one make 5.
    EXPECT_EQ(loaded.Snapshot().size(), static_cast<std::size_t>(kThreads + 1));
    EXPECT_TRUE(SameValue(*loaded.Get("shared"), *shared));
    // Neither the saves made during the writes nor the final load may have had a problem to log.
    EXPECT_TRUE(log_.Lines().empty());
}

}  // namespace
}  // namespace qv
